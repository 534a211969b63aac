// One outcome for every run result, and the failure detail shown beside it. Pure functions:
// nothing here throws for any value, whatever its shape.

import {
  classifyFailure,
  describeFailure,
  hasFailureClass,
  reasonOf,
  resultCodeOf,
  resultField,
  type FailureDescription,
} from "./failureClass";
import { OUTCOME_TABLE, outcomeRow, type Outcome, type OutcomeRow } from "./outcomeTable";
import {
  accountStopKind,
  isHeldForReview,
  isMailboxNotConnected,
  isOperatorNotAssigned,
  isOperatorSessionRejected,
  isPostingAuthorizationEnded,
  isSubmittedUnconfirmed,
} from "./reasonMarkers";

/** The outcome a result code stands for, or undefined for a code outside the table. */
export function outcomeFromResultCode(code: unknown, reason: unknown): Outcome | undefined {
  switch (code) {
    case "APPLIED":
      return "applied";
    case "DRY_RUN_OK":
      return "dry_run";
    case "EXPIRED":
      return "expired";
    case "CAPTCHA":
      return "parked_captcha";
    case "LOGIN_ISSUE":
      return "parked_login";
    case "UNSUPPORTED_ATS":
      return "skipped_unsupported_ats";
    case "SKIPPED_DUPLICATE":
      return "skipped_duplicate";
    case "DEFERRED":
      return "cancelled";
    case "FAILED":
      if (isSubmittedUnconfirmed(reason) || isHeldForReview(reason)) return "submitted_unconfirmed";
      if (
        isMailboxNotConnected(reason) ||
        isOperatorSessionRejected(reason) ||
        isOperatorNotAssigned(reason)
      )
        return "parked_login";
      return "failed_form";
    default:
      return undefined;
  }
}

const INELIGIBLE_CODES = new Set([
  "deterministic_ineligible",
  "assessment_required",
  "employer_application_limit",
]);

export function deriveOutcome(result: unknown): Outcome {
  const code = resultCodeOf(result);
  const reason = reasonOf(result);
  const halted = resultField(result, "halted_by");
  const failed = code === "FAILED";
  if (
    resultField(result, "submission_confirmed") === true &&
    (code !== "APPLIED" || resultField(result, "submitted_incident") === true)
  )
    return "applied_with_incident";
  if (failed && isSubmittedUnconfirmed(reason)) return "submitted_unconfirmed";
  if (failed && isPostingAuthorizationEnded(reason)) return "failed_form";
  if (halted === "cancelled") return "cancelled";
  if (failed && accountStopKind(reason)) return "failed_form";
  if (halted === "crash" || halted === "fatal") return "crashed";
  if (hasFailureClass(result)) {
    const failure = classifyFailure(result);
    if (
      INELIGIBLE_CODES.has(failure.code) ||
      (failure.code === "clearance_ineligible" && failure.stage === "preflight")
    )
      return "skipped_ineligible";
  }
  return outcomeFromResultCode(code, reason) ?? "crashed";
}

/** The outcome as written to the backend and to telemetry. */
export function storedOutcome(outcome: Outcome): Exclude<Outcome, "submitted_unconfirmed"> {
  return outcome === "submitted_unconfirmed" ? "failed_form" : outcome;
}

export const outcomeInfo = (outcome: string): OutcomeRow | undefined => outcomeRow(outcome);
export const outcomeLabel = (outcome: string): string | undefined => outcomeRow(outcome)?.label;
export const needsAttention = (outcome: string): boolean =>
  outcomeRow(outcome)?.group === "needs_attention";
export const isOutcome = (value: unknown): value is Outcome =>
  typeof value === "string" && outcomeRow(value) !== undefined;
export const ALL_OUTCOMES: readonly Outcome[] = OUTCOME_TABLE.map((entry) => entry.outcome);

export interface OutcomeSummary {
  total: number;
  applied: number;
  needsAttention: number;
  neverRan: number;
  byOutcome: Partial<Record<Outcome, number>>;
}

export function summarizeOutcomes(outcomes: readonly Outcome[]): OutcomeSummary {
  const summary: OutcomeSummary = {
    total: outcomes.length,
    applied: 0,
    needsAttention: 0,
    neverRan: 0,
    byOutcome: {},
  };
  for (const outcome of outcomes) {
    const group = outcomeRow(outcome)?.group;
    if (group === "applied") summary.applied += 1;
    else if (group === "needs_attention") summary.needsAttention += 1;
    else if (group === "never_ran") summary.neverRan += 1;
    summary.byOutcome[outcome] = (summary.byOutcome[outcome] ?? 0) + 1;
  }
  return summary;
}

/** What the lane card, the queue page and the history show beside the outcome, if anything. */
export function failureDetail(result: unknown): FailureDescription | undefined {
  const code = resultCodeOf(result);
  if (code === "DEFERRED") {
    const failure = classifyFailure(result);
    const inProgress = failure.code === "posting_in_progress";
    return {
      ...failure,
      label: inProgress ? "Deferred: another run in progress" : "Deferred: Workday account busy",
      blurb: inProgress
        ? "Another run was applying to this posting for this candidate, so this run waited its turn before anything started. The posting is back in the queue."
        : "This candidate's account on this Workday site was in use by another run, or could not be checked, so this run waited its turn before anything started. The posting is back in the queue.",
      tone: "idle",
      disposition: "no_action",
    };
  }
  if (code !== "FAILED") return undefined;
  const outcome = deriveOutcome(result);
  if (outcome === "applied_with_incident" || outcome === "cancelled") return undefined;
  return describeFailure(result);
}
