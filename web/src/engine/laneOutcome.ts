// The outcome a lane shows, with the failure detail beside it when there is one.

import type { LaneState, OutcomeDetail } from "./laneTypes";
import type { Outcome } from "./outcomeTable";
import { deriveOutcome, failureDetail } from "./runOutcome";

const detailOf = (result: unknown): OutcomeDetail | undefined => {
  const detail = failureDetail(result);
  return detail && { label: detail.label, blurb: detail.blurb, tone: detail.tone };
};

export function laneOutcome(
  lane: LaneState,
): { outcome: Outcome; detail?: OutcomeDetail } | undefined {
  if (lane.source === "cloud" && lane.outcome) {
    if (lane.outcomeDetail) return { outcome: lane.outcome, detail: lane.outcomeDetail };
    const detail =
      lane.result && deriveOutcome(lane.result) === lane.outcome
        ? detailOf(lane.result)
        : undefined;
    return detail ? { outcome: lane.outcome, detail } : { outcome: lane.outcome };
  }
  let outcome: Outcome | undefined;
  if (lane.status === "cancelled") outcome = "cancelled";
  else if (lane.status === "crashed") outcome = "crashed";
  else if (lane.result) outcome = deriveOutcome(lane.result);
  else if (lane.status === "failed") outcome = "failed_form";
  if (!outcome) return undefined;
  const detail = lane.result ? detailOf(lane.result) : undefined;
  return detail ? { outcome, detail } : { outcome };
}
