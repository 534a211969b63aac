// What one lane's run produced: the duplicate notice, its documents or cloud files, the event
// console and the run's figures. Opened from a lane of the queue page.
import { Info } from "lucide-react";
import { useEffect, useRef } from "react";
import { Button, Drawer, cx } from "../../shell/kit";
import { useCostVisibility } from "../../partner/costVisibility";
import { alreadyAppliedText, checkedChannelsText, laneConsoleText } from "../../engine/laneTexts";
import type { LaneState } from "../../engine/laneTypes";
import { CloudRunAssets } from "./CloudRunAssets";
import { RunDocuments } from "./RunDocuments";

export interface CloudContext {
  endpoint: string;
  owner: string;
  candidate: string;
  connected: boolean;
  artifactSync: boolean;
  observerWeb: boolean;
  openObserver: () => void;
}

export interface RunDetailDrawerProps {
  lane: LaneState | null;
  job: { title?: string | null } | null;
  tovrenConnected: boolean;
  onClose: () => void;
  cloud: CloudContext | null;
}

const two = (n: number) => String(n).padStart(2, "0");
const consoleTime = (ts: number) => {
  const d = new Date(ts);
  return `${two(d.getHours())}:${two(d.getMinutes())}:${two(d.getSeconds())}`;
};
const field = (value: unknown, key: string): unknown =>
  value && typeof value === "object" ? (value as Record<string, unknown>)[key] : undefined;
const textList = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : [];

export function RunDetailDrawer({
  lane,
  job,
  tovrenConnected,
  onClose,
  cloud,
}: RunDetailDrawerProps) {
  const costsVisible = useCostVisibility();
  const consoleRef = useRef<HTMLDivElement>(null);
  const eventCount = lane?.events.length ?? 0;
  useEffect(() => {
    const box = consoleRef.current;
    if (box) box.scrollTop = box.scrollHeight;
  }, [eventCount]);
  if (!lane) return null;

  const isCloud = lane.source === "cloud";
  const title = job?.title || (isCloud ? "Cloud application" : `Lane ${lane.laneId + 1}`);
  const result = lane.result;
  const duplicate =
    field(result, "result_code") === "SKIPPED_DUPLICATE" ? field(result, "duplicate") : undefined;
  const duplicateChecked = textList(field(duplicate, "checked"));
  const checked = duplicateChecked.length ? duplicateChecked : (lane.dedupChecked ?? []);

  let notice = null;
  if (duplicate && typeof duplicate === "object") {
    const checkedText = checkedChannelsText(duplicateChecked);
    notice = (
      <div className="run-notice">
        <Info className="run-notice-icon" size={16} aria-hidden="true" />
        <div className="run-notice-body">
          <div className="run-notice-title">
            {alreadyAppliedText(duplicate as { channel?: unknown; at?: unknown })}
          </div>
          <div className="run-notice-sub">
            Nothing was written and nothing was submitted, so this run cost nothing.
            {checkedText ? ` ${checkedText}.` : ""}
          </div>
        </div>
      </div>
    );
  } else if (checked.length) {
    notice = (
      <div className="run-checkline">
        {checkedChannelsText(checked)}
        {" · "}
        <span className="run-checkline-sub">no earlier application on file</span>
      </div>
    );
  }

  const cost = field(result, "cost_usd");
  const duration = field(result, "duration_ms");
  const tools = field(result, "tool_call_count");
  const model = field(result, "model_used");

  return (
    <Drawer
      open
      onClose={onClose}
      wide
      title={title}
      description={<span className="mono">{lane.url}</span>}
    >
      {notice}
      {tovrenConnected && lane.tovrenSkip === "no-external-id" && (
        <p className="run-checkline">
          Not logged to tovren: this candidate has no tovren client id.
        </p>
      )}
      {isCloud ? (
        <>
          {cloud?.artifactSync && lane.job && lane.batchId ? (
            <CloudRunAssets
              endpoint={cloud.endpoint}
              owner={cloud.owner}
              candidate={cloud.candidate}
              batchId={lane.batchId}
              job={lane.job}
              connected={cloud.connected}
            />
          ) : (
            <p className="cloud-job-reason">
              Documents and screenshots sync to this computer once the cloud server is connected.
            </p>
          )}
          {cloud?.observerWeb && (
            <Button size="sm" onClick={cloud.openObserver}>
              Open in cloud observer
            </Button>
          )}
        </>
      ) : (
        <RunDocuments
          resumePdf={lane.docs.resumePdf ?? null}
          coverLetterPdf={lane.docs.coverLetterPdf ?? null}
          coverage={lane.docs.coverage ?? null}
          generating={lane.docs.generating === true}
          stages={lane.docs.stages ?? null}
          startedAt={lane.startedAt}
        />
      )}
      {/* A log that can be scrolled from the keyboard, read as it grows. */}
      <div className="lane-console" ref={consoleRef} role="log" aria-label="Run log" tabIndex={0}>
        {lane.events.length === 0 ? (
          <div className="lane-console-line">Waiting for the agent to wake up…</div>
        ) : (
          lane.events.map((event, i) => (
            <div key={i} className="lane-console-line">
              <span className="lane-console-ts">{consoleTime(event.ts)}</span>
              <span
                className={cx(
                  "lane-console-tag",
                  event.name === "run_completed"
                    ? "lane-console-tag-completed"
                    : event.name === "agent_turn"
                      ? "lane-console-tag-agent"
                      : "lane-console-tag-default",
                )}
              >
                {event.name}
              </span>
              <span className="lane-console-text">
                {laneConsoleText(event.name, event.data, costsVisible)}
              </span>
            </div>
          ))
        )}
      </div>
      {result ? (
        <div className="run-stats">
          {costsVisible && typeof cost === "number" && <span>cost ${cost.toFixed(4)}</span>}
          {typeof duration === "number" && <span>duration {(duration / 1000).toFixed(1)}s</span>}
          {typeof tools === "number" && <span>tools {tools}</span>}
          {costsVisible && typeof model === "string" && <span>model {model}</span>}
        </div>
      ) : (
        lane.error && <div className="text-bad">{lane.error}</div>
      )}
    </Drawer>
  );
}
