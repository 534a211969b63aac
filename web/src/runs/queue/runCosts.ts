// What the queue page's cost figures add up: a finished run's cost, the total of "Recent", and
// the cost of the batch. Each counts exactly the runs its label names.

import type { BatchState } from "../../engine/laneRunnerTypes";
import type { LaneState } from "../../engine/laneTypes";

const finite = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);

/** The cost of a local run: its result's cost, else what the lane counted so far. */
export const runCost = (lane: LaneState): number =>
  finite(lane.result?.cost_usd) ? lane.result.cost_usd : lane.cost;

/**
 * The cost pill of "Recent": cloud runs carry no cost here, so the total names the runs it
 * adds up when the list holds both kinds, and there is none when every run is a cloud run.
 */
export function recentCostText(runs: readonly LaneState[]): string | null {
  const local = runs.filter((lane) => lane.source !== "cloud");
  if (local.length === 0) return null;
  const total = local.reduce((sum, lane) => sum + runCost(lane), 0).toFixed(4);
  return local.length === runs.length ? `$${total} total` : `$${total} on this computer`;
}

/**
 * The batch's cost: its finished runs, the runs still going, and the runs that ended without a
 * result (a crash, a failed request), whose cost the lane had counted until then. A run that
 * leaves its lane therefore never takes its cost out of the figure.
 */
export function batchCostUsd(
  batch: Pick<BatchState, "done" | "failed">,
  active: readonly LaneState[],
  recent: readonly LaneState[],
): number {
  const finished = batch.done.reduce(
    (sum, result) => sum + (finite(result.cost_usd) ? result.cost_usd : 0),
    0,
  );
  const running = active.reduce((sum, lane) => sum + lane.cost, 0);
  // Each failed entry is matched to the newest finished lane of its link that has no result
  // cost of its own (recent is newest first); a lane is counted once.
  const used = new Set<LaneState>();
  let ended = 0;
  for (const failed of batch.failed) {
    const lane = recent.find(
      (other) => other.url === failed.url && !used.has(other) && !finite(other.result?.cost_usd),
    );
    if (!lane) continue;
    used.add(lane);
    ended += lane.cost;
  }
  return finished + running + ended;
}
