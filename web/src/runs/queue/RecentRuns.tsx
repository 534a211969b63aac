// "Recent": the runs finished on this page, newest first, with the outcome counts, and the
// runs of the batch that got stuck before they could start.

import { FolderOpen } from "lucide-react";
import { Badge, Button, Pill, type BadgeTone } from "../../shell/kit";
import type { BatchState } from "../../engine/laneRunnerTypes";
import { laneOutcome } from "../../engine/laneOutcome";
import type { LaneState } from "../../engine/laneTypes";
import { failureDetail, summarizeOutcomes } from "../../engine/runOutcome";
import { recentCostText, runCost } from "./runCosts";
import type { JobFacts } from "./jobFacts";
import type { Outcome } from "../../engine/outcomeTable";

export interface RecentRunsProps {
  runs: readonly LaneState[];
  stuck: BatchState["failed"];
  facts: ReadonlyMap<string, JobFacts>;
  showCosts: boolean;
  onOpenFolder(lane: LaneState): void;
  onOpen(lane: LaneState): void;
  onApplyAnyway(lane: LaneState): void;
}

const finite = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);

/** A finished run past an employer limit, which "Apply anyway" may queue again. */
export function offersApplyAnyway(lane: LaneState): boolean {
  if (!lane.candidateId || !lane.result) return false;
  const detail = failureDetail(lane.result);
  return detail?.code === "employer_application_limit" && detail.stage === "preflight";
}

function RecentRow({
  lane,
  facts,
  showCosts,
  onOpenFolder,
  onOpen,
  onApplyAnyway,
}: { lane: LaneState } & Omit<RecentRunsProps, "runs" | "stuck" | "facts"> & {
    facts?: JobFacts;
  }) {
  const cloud = lane.source === "cloud";
  const outcome = laneOutcome(lane);
  const duration = lane.result?.duration_ms;
  const tools = finite(lane.result?.tool_call_count) ? lane.result.tool_call_count : lane.toolCount;
  return (
    // A click anywhere on the row opens the run; its title is the button that does for the
    // keyboard (Enter and Space) and for screen readers.
    <li className="recent-row" onClick={() => onOpen(lane)}>
      {outcome ? (
        <Badge
          outcome={outcome.outcome}
          detail={outcome.detail && { ...outcome.detail, tone: outcome.detail.tone as BadgeTone }}
        />
      ) : (
        <Pill tone="neutral">{lane.status}</Pill>
      )}
      <button
        type="button"
        className="recent-title recent-open"
        aria-haspopup="dialog"
        onClick={(event) => {
          event.stopPropagation();
          onOpen(lane);
        }}
      >
        {facts?.title || lane.url}
        {facts?.company && ` · ${facts.company}`}
      </button>
      {cloud && <Pill tone="info">cloud</Pill>}
      {showCosts && !cloud && <span className="recent-figure">${runCost(lane).toFixed(4)}</span>}
      {finite(duration) && <span className="recent-figure">{Math.round(duration / 1000)}s</span>}
      {(!cloud || tools > 0) && <span className="recent-figure">{tools} tools</span>}
      {offersApplyAnyway(lane) && (
        <Button
          size="sm"
          variant="ghost"
          title="Queue this posting again past the employer limit"
          onClick={(event) => {
            event.stopPropagation();
            onApplyAnyway(lane);
          }}
        >
          Apply anyway
        </Button>
      )}
      {lane.runDir && (
        <Button
          size="sm"
          variant="ghost"
          title="Run folder"
          iconLeft={<FolderOpen size={13} />}
          onClick={(event) => {
            event.stopPropagation();
            onOpenFolder(lane);
          }}
        >
          Open run folder
        </Button>
      )}
    </li>
  );
}

export function RecentRuns({ runs, stuck, facts, showCosts, ...actions }: RecentRunsProps) {
  const summary = summarizeOutcomes(
    runs.map((lane) => laneOutcome(lane)?.outcome).filter((o): o is Outcome => o !== undefined),
  );
  const costText = showCosts ? recentCostText(runs) : null;
  return (
    <section className="section" aria-label="Recent">
      <header className="section-header">
        <div className="section-heading">
          <h3 className="section-title">Recent</h3>
        </div>
        <div className="recent-pills">
          <Pill tone="success">{summary.applied} submitted</Pill>
          {summary.neverRan > 0 && <Pill tone="idle">{summary.neverRan} never ran</Pill>}
          {summary.needsAttention > 0 && (
            <Pill tone="warn">{summary.needsAttention} need attention</Pill>
          )}
          {costText && <Pill tone="muted">{costText}</Pill>}
        </div>
      </header>
      <div className="section-body">
        <ul className="recent-list">
          {runs.map((lane) => (
            <RecentRow
              key={`${lane.source ?? "local"}:${lane.clientRunId}`}
              lane={lane}
              facts={facts.get(lane.url)}
              showCosts={showCosts}
              {...actions}
            />
          ))}
        </ul>
        {stuck.map((run, i) => (
          <div key={`${run.url}:${i}`} className="recent-stuck">
            stuck · {run.url}: {run.error}
          </div>
        ))}
      </div>
    </section>
  );
}
