// A cloud job shown as a lane: rebuilt from the job and its events on every refresh.

import type { ApplyResult } from "../../engine/bridgeTypes";
import type { CloudBatch, CloudEvent, CloudJob } from "./cloudTypes";
import { foldLaneEvent } from "../../engine/laneFold";
import {
  LANE_EVENT_LIMIT,
  isFinishedStatus,
  newLane,
  type LaneState,
  type OutcomeDetail,
} from "../../engine/laneTypes";
import type { Outcome } from "../../engine/outcomeTable";
import { deriveOutcome } from "../../engine/runOutcome";

const time = (value: unknown): number | undefined => {
  if (typeof value !== "string") return undefined;
  const parsed = Date.parse(value);
  return Number.isNaN(parsed) ? undefined : parsed;
};

const DONE_OUTCOMES = new Set<Outcome>([
  "applied",
  "applied_with_incident",
  "dry_run",
  "skipped_duplicate",
  "skipped_unassigned",
  "skipped_ineligible",
  "skipped_unsupported_ats",
  "expired",
]);
const BROWSER_EVENTS = new Set(["run_started", "agent_turn", "run_completed", "run_cancelled"]);
const ENDED_JOB = new Set(["finished", "needs_review", "blocked", "cancelled"]);

function countsAsSubmitted(job: CloudJob, batch: CloudBatch): boolean {
  const result = job.result;
  if (result?.submission_confirmed === true) return true;
  if (!result || batch.dry_run || result.dry_run === true) return false;
  return result.result_code === "APPLIED" || result.submission_outcome === "applied";
}

export function cloudJobLane(
  job: CloudJob,
  batch: CloudBatch,
  events: readonly CloudEvent[] = job.events ?? [],
): LaneState | undefined {
  if (job.status === "queued" || job.status === "needs_auth") return undefined;
  const startedAt = time(job.started_at) ?? time(batch.created_at) ?? 0;
  let lane = newLane({
    laneId: -1,
    url: job.url,
    candidateId: batch.candidate_user_id,
    startedAt,
    clientRunId: job.id,
  });
  let notedTools = 0;
  const recent = events.slice(-LANE_EVENT_LIMIT);
  for (const event of recent) {
    const data = event.data ?? {};
    if (typeof data.tool_call_count === "number" && data.tool_call_count > notedTools)
      notedTools = data.tool_call_count;
    lane = foldLaneEvent(lane, { request_id: job.id, event: event.event, data });
  }
  const offset = lane.events.length - recent.length;
  lane.events = lane.events.map((folded, index) => {
    const at = index >= offset ? time(recent[index - offset]?.at) : undefined;
    return at === undefined ? folded : { ...folded, ts: at };
  });
  lane.toolCount = Math.max(lane.toolCount, notedTools);
  lane.runDir = "";
  if (recent.some((event) => BROWSER_EVENTS.has(event.event))) {
    lane.docs = { ...lane.docs, generating: false, pastDocuments: true };
    if (lane.status === "starting" || lane.status === "generating") lane.status = "browsing";
  }
  lane = { ...lane, source: "cloud", batchId: batch.id, job };

  if (!ENDED_JOB.has(job.status)) {
    const { result: _result, ...running } = lane;
    return isFinishedStatus(running.status) ? { ...running, status: "browsing" } : running;
  }

  const jr = job.result ?? undefined;
  const finished = time(job.finished_at);
  const result: ApplyResult = {
    url: job.url,
    result_code: jr?.result_code ?? "FAILED",
    ...(jr && "submission_confirmed" in jr
      ? { submission_confirmed: jr.submission_confirmed }
      : {}),
    ...(jr && "submission_attempted" in jr
      ? { submission_attempted: jr.submission_attempted }
      : {}),
    ...(jr && "submission_outcome" in jr ? { submission_outcome: jr.submission_outcome } : {}),
    ...(jr?.submitted_incident === true ? { submitted_incident: true } : {}),
    ...(jr?.halted_by
      ? { halted_by: jr.halted_by }
      : job.status === "cancelled"
        ? { halted_by: "cancelled" }
        : {}),
    reason: job.reason ?? jr?.reason ?? undefined,
    duration_ms: finished === undefined ? 0 : Math.max(0, finished - startedAt),
    cost_usd: jr?.cost_usd ?? lane.cost,
    tool_call_count: lane.toolCount,
    model_used: jr?.model ?? "",
    run_dir: "",
  };

  let outcome: Outcome;
  let detail: OutcomeDetail | undefined;
  if (jr?.submission_confirmed === true)
    outcome = job.status === "needs_review" ? "applied_with_incident" : deriveOutcome(result);
  else if (job.status === "cancelled") outcome = "cancelled";
  else if (job.status === "blocked" && !jr) {
    outcome = "skipped_unassigned";
    detail = {
      label: "Not started",
      blurb: job.reason || "The cloud worker could not start this application.",
      tone: "warn",
    };
  } else if (job.status === "needs_review" && countsAsSubmitted(job, batch))
    outcome = "applied_with_incident";
  else outcome = deriveOutcome(result);

  const status =
    outcome === "cancelled"
      ? "cancelled"
      : job.status !== "blocked" && DONE_OUTCOMES.has(outcome)
        ? "done"
        : "failed";
  return { ...lane, result, outcome, status, ...(detail ? { outcomeDetail: detail } : {}) };
}

const textOrder = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

const eventKey = (event: CloudEvent): string =>
  typeof event.seq === "number" ? `s${event.seq}` : `a${event.at}`;

/** Held and current events of every job still in a batch, keyed by seq (else time), last 200. */
export function mergeCloudEvents(
  previous: Readonly<Record<string, readonly CloudEvent[]>>,
  batches: readonly CloudBatch[],
): Record<string, CloudEvent[]> {
  const merged: Record<string, CloudEvent[]> = {};
  for (const batch of batches) {
    for (const job of batch.jobs) {
      const byKey = new Map<string, CloudEvent>();
      for (const event of previous[job.id] ?? []) byKey.set(eventKey(event), event);
      for (const event of job.events ?? []) byKey.set(eventKey(event), event);
      merged[job.id] = [...byKey.values()]
        .sort((a, b) => (a.seq ?? 0) - (b.seq ?? 0) || textOrder(String(a.at), String(b.at)))
        .slice(-LANE_EVENT_LIMIT);
    }
  }
  return merged;
}
