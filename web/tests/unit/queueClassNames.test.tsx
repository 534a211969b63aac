// Every class the queue page's parts draw has a rule in the style sheet.
import { render } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import { EmployerLimitsPanel } from "../../src/runs/queue/EmployerLimitsPanel";
import { LaneCard } from "../../src/runs/queue/LaneCard";
import { newLane } from "../../src/engine/laneTypes";
import { PasteBox } from "../../src/runs/queue/PasteBox";
import { QueueControls } from "../../src/runs/queue/QueueControls";
import { QueueList } from "../../src/runs/queue/QueueList";
import { RecentRuns } from "../../src/runs/queue/RecentRuns";
import { StartBatchDialog } from "../../src/runs/queue/StartBatchDialog";
import { installFakeHost, type FakeHost } from "../../src/host/testing/hostFake";
import { ToastProvider } from "../../src/shell/kit";
import { classesWithoutRule, collectClassNames } from "./styleSheet";

vi.mock("../../src/partner/costVisibility", () => ({ useCostVisibility: () => true }));

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

it("every class of the queue page's parts has a rule", () => {
  host = installFakeHost();
  const noop = vi.fn();
  const lane = {
    ...newLane({
      laneId: 0,
      url: "https://a.test/1",
      candidateId: "c1",
      startedAt: 0,
      clientRunId: "r1",
    }),
    status: "browsing" as const,
    runDir: "/data/runs/apply_1",
    toolCount: 2,
  };
  const done = {
    ...lane,
    clientRunId: "r2",
    status: "done" as const,
    result: { result_code: "APPLIED", duration_ms: 1000 },
  };
  const cloud = { ...lane, clientRunId: "r3", laneId: -1, source: "cloud" as const };
  render(
    <ToastProvider>
      <QueueControls
        queueReady
        queueLength={2}
        readyCount={2}
        pasteOpen
        batchActive={false}
        stopping={false}
        laneActive={false}
        lanes={2}
        laneLimit={4}
        headless={false}
        onTogglePaste={noop}
        onClear={noop}
        onHeadless={noop}
        onLanes={noop}
        onStartNext={noop}
        onApplyAll={noop}
        onStop={noop}
        onCancelAll={noop}
      />
      <PasteBox open ready icims={false} add={async () => 0} onClose={noop} />
      <div className="lane-grid">
        <LaneCard
          laneIndex={0}
          lane={lane}
          open
          onOpen={noop}
          onOpenFolder={noop}
          onCancel={noop}
        />
        <LaneCard laneIndex={1} lane={done} />
        <LaneCard laneIndex={2} lane={cloud} />
        <LaneCard laneIndex={3} />
      </div>
      <RecentRuns
        runs={[done]}
        stuck={[{ url: "https://a.test/2", error: "candidate profile is incomplete" }]}
        facts={new Map()}
        showCosts
        onOpen={noop}
        onOpenFolder={noop}
        onApplyAnyway={noop}
      />
      <EmployerLimitsPanel
        candidateUserId="c1"
        limits={[{ id: 1, companyLabel: "Acme", blockedUntil: "2026-03-05", evidence: "Refused" }]}
        onChanged={noop}
      />
      <EmployerLimitsPanel
        candidateUserId="c1"
        limits={[]}
        failed
        onRetry={noop}
        onChanged={noop}
      />
      <QueueList
        entries={[
          {
            url: "https://a.test/3",
            candidateUserId: "c1",
            cloudFallback: {
              runId: "r",
              batchId: "b",
              endpoint: "https://cloud.test",
              reason: "stopped",
              reviewRequired: true,
            },
          },
        ]}
        facts={new Map()}
        canRemove
        observerUrl={null}
        onRemove={noop}
      />
      <StartBatchDialog
        pending={{
          count: 2,
          lanes: 2,
          worstCaseUsd: 4,
          maxPerRun: 2,
          candidateUserId: "c1",
          candidateLabel: null,
          background: false,
        }}
        showCosts
        canStart
        onCancel={noop}
        onConfirm={noop}
      />
    </ToastProvider>,
  );
  const used = collectClassNames();
  collectClassNames("[class]", used);
  expect(classesWithoutRule(used)).toEqual([]);
});
