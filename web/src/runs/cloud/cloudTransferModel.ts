// Pure rules of the transfer hook: which server, which queue entries may go, and the views of
// the server's batches as lanes and waiting jobs.
import { isIcimsHost } from "../../ats/atsClassifier";
import { cloudJobLane } from "./cloudJobLane";
import type { LaneState } from "../../engine/laneTypes";
import type { QueueEntry } from "../queue/queueRecords";
import { isActiveBatch } from "./cloudJobs";
import type { CloudBatch, CloudEvent, CloudJob } from "./cloudTypes";
import type { CloudTransferState } from "./cloudTransferState";

/** The pending transfer's server; else a stored server with active work; else the Preferences'; else stored; else the default. */
export function chooseEndpoint(
  state: CloudTransferState,
  configured: string,
  fallback: string,
): string {
  if (state.pending) return state.pending.endpoint;
  if (state.endpoint && state.active.some(isActiveBatch)) return state.endpoint;
  if (configured) return configured;
  return state.endpoint ?? fallback;
}

export function sendableEntries(queue: readonly QueueEntry[]): QueueEntry[] {
  return queue.filter(
    (entry) => !entry.cloudFallback && !entry.employerLimitOverride && !isIcimsHost(entry.url),
  );
}

export interface WaitingJob {
  job: CloudJob;
  batchId: string;
  needsAuth: boolean;
}

export interface CloudViews {
  running: LaneState[];
  finished: LaneState[];
  waiting: WaitingJob[];
}

const FINISHED = new Set(["done", "failed", "cancelled", "crashed"]);

export function cloudViews(
  batches: readonly CloudBatch[],
  events: Readonly<Record<string, CloudEvent[]>>,
): CloudViews {
  const running: LaneState[] = [];
  const finished: Array<{ lane: LaneState; at: string }> = [];
  const waiting: WaitingJob[] = [];
  for (const batch of batches) {
    for (const job of batch.jobs) {
      if (job.status === "queued" || job.status === "needs_auth") {
        waiting.push({ job, batchId: batch.id, needsAuth: job.status === "needs_auth" });
        continue;
      }
      const lane = cloudJobLane(job, batch, events[job.id] ?? job.events ?? []);
      if (!lane) continue;
      if (FINISHED.has(lane.status)) finished.push({ lane, at: job.finished_at ?? "" });
      else running.push(lane);
    }
  }
  finished.sort((a, b) => (a.at < b.at ? 1 : a.at > b.at ? -1 : 0));
  return { running, finished: finished.slice(0, 50).map((f) => f.lane), waiting };
}

/** Known batches with `first` in front, each id once. */
export function withBatchFirst(first: CloudBatch, batches: readonly CloudBatch[]): CloudBatch[] {
  return [first, ...batches.filter((b) => b.id !== first.id)];
}
