// The outcome vocabulary of application runs: how each outcome is grouped and shown.
// `submitted_unconfirmed` exists only in the front end (it is stored as failed_form).

export type Outcome =
  | "applied"
  | "applied_with_incident"
  | "submitted_unconfirmed"
  | "skipped_duplicate"
  | "skipped_unassigned"
  | "skipped_ineligible"
  | "skipped_unsupported_ats"
  | "blocked_resume_failed_verification"
  | "refused_letter_unsupportable"
  | "parked_captcha"
  | "parked_login"
  | "failed_form"
  | "expired"
  | "crashed"
  | "dry_run"
  | "cancelled";

export type OutcomeGroup = "applied" | "needs_attention" | "never_ran";
export type OutcomeTone = "good" | "warn" | "idle" | "bad";

export interface OutcomeRow {
  outcome: Outcome;
  group: OutcomeGroup;
  label: string;
  tone: OutcomeTone;
  /** A lucide-react icon name. */
  icon: string;
  /** The one-sentence explanation shown as the badge's tool tip. */
  blurb: string;
}

const row = (
  outcome: Outcome,
  group: OutcomeGroup,
  label: string,
  tone: OutcomeTone,
  icon: string,
  blurb: string,
): OutcomeRow => ({ outcome, group, label, tone, icon, blurb });

/** In vocabulary order, the order used wherever all outcomes are listed. */
export const OUTCOME_TABLE: readonly OutcomeRow[] = [
  row(
    "applied",
    "applied",
    "Submitted",
    "good",
    "CheckCircle2",
    "The application was submitted and confirmed.",
  ),
  row(
    "applied_with_incident",
    "needs_attention",
    "Submitted, review",
    "warn",
    "AlertTriangle",
    "The ATS confirmed this application, but the run flagged an answer that needs review. Check the saved form state; do not retry, it is already on record.",
  ),
  row(
    "submitted_unconfirmed",
    "needs_attention",
    "Maybe submitted",
    "warn",
    "CircleHelp",
    "Submit was clicked but the site never confirmed it, so this may already be on record and running it again risks applying twice.",
  ),
  row(
    "skipped_duplicate",
    "never_ran",
    "Already applied",
    "idle",
    "CopyCheck",
    "This candidate already has an application on record for this posting.",
  ),
  row(
    "skipped_unassigned",
    "never_ran",
    "Not assigned",
    "idle",
    "UserX",
    "You are not currently assigned to this candidate, so nothing was sent.",
  ),
  row(
    "skipped_ineligible",
    "never_ran",
    "Not eligible",
    "idle",
    "Ban",
    "The posting has an explicit requirement that conflicts with the candidate profile.",
  ),
  row(
    "skipped_unsupported_ats",
    "never_ran",
    "Unsupported site",
    "idle",
    "Ban",
    "This application system is not one the agent completes reliably.",
  ),
  row(
    "blocked_resume_failed_verification",
    "needs_attention",
    "Resume failed checks",
    "warn",
    "FileWarning",
    "The tailored resume did not survive extraction, so it was not sent.",
  ),
  row(
    "refused_letter_unsupportable",
    "never_ran",
    "Not a real match",
    "idle",
    "SearchX",
    "The posting asks for too much this candidate cannot evidence, so nothing was sent.",
  ),
  row(
    "parked_captcha",
    "needs_attention",
    "Captcha",
    "warn",
    "ShieldAlert",
    "A captcha stopped the run. Open the posting and finish it by hand.",
  ),
  row(
    "parked_login",
    "needs_attention",
    "Login needed",
    "warn",
    "KeyRound",
    "The site asked to sign in. Open the posting and finish it by hand.",
  ),
  row(
    "failed_form",
    "needs_attention",
    "Form incomplete",
    "bad",
    "XCircle",
    "The agent could not finish the form. Worth a look — it may be retryable.",
  ),
  row(
    "expired",
    "never_ran",
    "Posting gone",
    "idle",
    "CalendarX",
    "The posting had already closed. Nothing is wrong and no action helps.",
  ),
  row(
    "crashed",
    "needs_attention",
    "Crashed",
    "bad",
    "AlertOctagon",
    "The run died before it could report. Nothing was submitted.",
  ),
  row(
    "dry_run",
    "never_ran",
    "Filled, not submitted",
    "idle",
    "FileCheck",
    "A practice run: the form was filled but deliberately never submitted.",
  ),
  row("cancelled", "never_ran", "Cancelled", "idle", "CircleSlash", "You stopped this run."),
];

const byOutcome = new Map<string, OutcomeRow>(OUTCOME_TABLE.map((entry) => [entry.outcome, entry]));

export function outcomeRow(outcome: string): OutcomeRow | undefined {
  return byOutcome.get(outcome);
}

/** Outcomes that mean the candidate has an application on record for the posting. */
export const onRecordOutcomes: readonly Outcome[] = [
  "applied",
  "applied_with_incident",
  "skipped_duplicate",
];
