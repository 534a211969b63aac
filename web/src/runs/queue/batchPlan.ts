// What "Apply to all" does with the Preferences read at that moment: the lane count, and
// either a start at once (dry runs) or the confirmation to show.

import { usableCostLimit, type Preferences } from "../../shell/preferences";
import { clampLaneCount } from "../../engine/clampLaneCount";
import type { PendingBatch } from "./StartBatchDialog";

/** The per-run ceiling when costs are hidden or none is stored. */
export const DEFAULT_RUN_CEILING_USD = 2;

export interface BatchPlanInput {
  prefs: Preferences;
  laneLimit: number;
  /** The stepper's value, used when Preferences hold no lane count. */
  stepperLanes: number;
  readyCount: number;
  showCosts: boolean;
  candidateUserId: string;
  candidateLabel: string | null;
}

export function planBatch(input: BatchPlanInput): { lanes: number; confirm: PendingBatch | null } {
  const { prefs } = input;
  const lanes = clampLaneCount(prefs.lanes ?? input.stepperLanes, input.laneLimit);
  if (prefs.dry_run === true) return { lanes, confirm: null };
  const stored = prefs.max_cost_usd;
  const maxPerRun = input.showCosts && usableCostLimit(stored) ? stored : DEFAULT_RUN_CEILING_USD;
  return {
    lanes,
    confirm: {
      count: input.readyCount,
      lanes,
      worstCaseUsd: input.readyCount * maxPerRun,
      maxPerRun,
      candidateUserId: input.candidateUserId,
      candidateLabel: input.candidateLabel,
      background: prefs.headless === true,
    },
  };
}
