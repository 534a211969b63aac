// The answer of "apply", also sent as the data of "run_completed" and stored
// as the run folder's result.json.
import type { ProcessHealth } from "./process-health";
import type { PlannedResult } from "./run-plan";

export interface ApplyResult extends PlannedResult {
  halted_by?: "cancelled";
  duration_ms: number;
  process_health: ProcessHealth;
}

export const CANCEL_REASON = "cancelled by operator";

export function completedResult(planned: PlannedResult, durationMs: number, health: ProcessHealth): ApplyResult {
  return { ...planned, duration_ms: durationMs, process_health: health };
}

/** A run stopped by "cancel": nothing was submitted; costs are what was spent until then. */
export function cancelledResult(
  planned: PlannedResult,
  spent: { costUsd: number; toolCalls: number },
  durationMs: number,
  health: ProcessHealth,
): ApplyResult {
  const { retry_after_ms: _retry, duplicate: _duplicate, ...rest } = planned;
  return {
    ...rest,
    result_code: "FAILED",
    reason: CANCEL_REASON,
    halted_by: "cancelled",
    submission_confirmed: false,
    submission_attempted: false,
    submission_outcome: "not_submitted",
    cost_usd: spent.costUsd,
    tool_call_count: spent.toolCalls,
    duration_ms: durationMs,
    process_health: health,
  };
}
