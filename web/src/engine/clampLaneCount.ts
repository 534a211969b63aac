/** Lane limit used when the operator's own limit is not a finite number. */
export const FALLBACK_LANE_LIMIT = 10;

/**
 * A lane count the runner can use: a value that is not a finite number becomes 1; otherwise
 * its integer part, at least 1 and at most the lane limit.
 */
export function clampLaneCount(value: unknown, laneLimit: number): number {
  if (typeof value !== "number" || !Number.isFinite(value)) return 1;
  const limit = Number.isFinite(laneLimit) ? laneLimit : FALLBACK_LANE_LIMIT;
  return Math.max(1, Math.min(Math.trunc(value), limit));
}
