// The failure class of a run (a stage and a code) and the texts shown for it. The rules are
// ordered and the order is part of the contract: the first rule that holds decides.

import type { ApplyResult } from "./bridgeTypes";
import {
  accountStopKind,
  isAssessmentRequired,
  isEmployerLimit,
  isGenerationSkipped,
  isHeldForReview,
  isMailboxNotConnected,
  isOperatorNotAssigned,
  isOperatorSessionRejected,
  isPostingAuthorizationEnded,
  isPostingInProgress,
  isSubmittedUnconfirmed,
  isVerificationEmailTimeout,
  isWorkdayTenantBusy,
} from "./reasonMarkers";

export const FAILURE_STAGES = [
  "preflight",
  "config",
  "job",
  "artifacts",
  "browser",
  "form",
  "captcha",
  "submission",
  "worker",
  "terminal",
  "unknown",
] as const;
export type FailureStage = (typeof FAILURE_STAGES)[number];

export const FAILURE_CODES = [
  "submission_unconfirmed",
  "submit_refused",
  "captcha_solve_failed",
  "posting_held_for_review",
  "posting_in_progress",
  "employer_application_limit",
  "posting_expired",
  "assessment_required",
  "mailbox_not_connected",
  "operator_session_rejected",
  "operator_not_assigned",
  "workday_tenant_busy",
  "ai_model_unavailable",
  "verification_email_timeout",
  "candidate_profile_incomplete",
  "screening_answer_missing",
  "clearance_ineligible",
  "deterministic_ineligible",
  "job_inaccessible",
  "job_parse_failed",
  "artifact_unpack_failed",
  "cover_letter_validation_failed",
  "job_refresh_failed",
  "document_upload_failed",
  "form_option_unavailable",
  "authentication_required",
  "resume_generation_failed",
  "cover_letter_generation_failed",
  "posting_authorization_lost",
  "operator_cancelled",
  "worker_process_exit",
  "unsupported_ats",
  "form_incomplete",
  "unclassified",
] as const;
export type FailureCode = (typeof FAILURE_CODES)[number];

export interface FailureClass {
  stage: FailureStage;
  code: FailureCode;
}

export type FailureTone = "warn" | "idle" | "bad";
export type Disposition = "needs_attention" | "no_action";

export interface FailureDescription extends FailureClass {
  label: string;
  blurb: string;
  tone: FailureTone;
  disposition: Disposition;
}

const FAILURE_CLASS_CODES = new Set([
  "FAILED",
  "CAPTCHA",
  "LOGIN_ISSUE",
  "UNSUPPORTED_ATS",
  "EXPIRED",
  "DEFERRED",
]);

/** A member of a result, or undefined when the result is not an object. */
export const resultField = (result: unknown, key: string): unknown =>
  typeof result === "object" && result !== null ? (result as ApplyResult)[key] : undefined;

export const resultCodeOf = (result: unknown): unknown => resultField(result, "result_code");
export const reasonOf = (result: unknown): unknown => resultField(result, "reason");

/** Only results with one of these codes get a failure class in rows and telemetry. */
export function hasFailureClass(result: unknown): boolean {
  const code = resultCodeOf(result);
  return typeof code === "string" && FAILURE_CLASS_CODES.has(code);
}

export function isConfirmedWithIncident(result: unknown): boolean {
  return (
    resultCodeOf(result) === "APPLIED" &&
    resultField(result, "submission_confirmed") === true &&
    resultField(result, "submitted_incident") === true
  );
}

const c = (stage: FailureStage, code: FailureCode): FailureClass => ({ stage, code });
const orPreflight = (r: string, code: FailureCode, otherwise: FailureStage) =>
  c(isGenerationSkipped(r) ? "preflight" : otherwise, code);
const containsAny = (r: string, words: readonly string[]) => words.some((w) => r.includes(w));

/** The stage and code of a result; `unknown`/`unclassified` at worst, never a failure. */
export function classifyFailure(result: unknown): FailureClass {
  const reason = reasonOf(result);
  const r = typeof reason === "string" ? reason.toLowerCase() : "";
  const code = resultCodeOf(result);
  const failed = code === "FAILED";
  const halted = resultField(result, "halted_by");

  if (isSubmittedUnconfirmed(r)) return c("submission", "submission_unconfirmed");
  if (/^\s*submit-refused:/.test(r)) return c("submission", "submit_refused");
  if (/^\s*challenge-pending:/.test(r)) return c("captcha", "captcha_solve_failed");
  if (/\bpossible[\s-]spam\b/.test(r)) return c("submission", "submit_refused");
  if (isHeldForReview(r)) return c("preflight", "posting_held_for_review");
  if (isPostingInProgress(r)) return c("preflight", "posting_in_progress");
  if (failed && isEmployerLimit(r))
    return orPreflight(r, "employer_application_limit", "submission");
  if (code === "EXPIRED") return c("job", "posting_expired");
  if (failed && isAssessmentRequired(reason)) return c("job", "assessment_required");
  if (isMailboxNotConnected(r)) return c("preflight", "mailbox_not_connected");
  if (isOperatorSessionRejected(r)) return c("preflight", "operator_session_rejected");
  if (isOperatorNotAssigned(r)) return c("preflight", "operator_not_assigned");
  if (isWorkdayTenantBusy(r))
    return c(code === "DEFERRED" ? "preflight" : "browser", "workday_tenant_busy");
  const stop = accountStopKind(r);
  if (stop === "sign_in_again") return c("preflight", "operator_session_rejected");
  if (stop === "model_unavailable") return c("config", "ai_model_unavailable");
  if (isVerificationEmailTimeout(r)) return c("form", "verification_email_timeout");
  if (r.includes("profile-incomplete:")) return c("preflight", "candidate_profile_incomplete");
  if (r.includes("screening-not-provided:"))
    return orPreflight(r, "screening_answer_missing", "form");
  if (containsAny(r, ["clearance-ineligible:", "requires-clearance:"]))
    return orPreflight(r, "clearance_ineligible", "form");
  if (
    containsAny(r, ["requires-citizenship:", "visa-status-ineligible:", "sponsorship-ineligible:"])
  )
    return c("preflight", "deterministic_ineligible");
  if (
    /must not (?:now or in the future )?require visa sponsorship/.test(r) ||
    containsAny(r, [
      "profile indicates h1b",
      "truthful sponsorship response incompatible",
      "will not sponsor",
    ]) ||
    /does not (?:offer|provide) (?:visa )?sponsorship/.test(r)
  )
    return c("preflight", "deterministic_ineligible");
  if (/(?:job page returned |posting returned http )(?:401|403|404|410)/.test(r))
    return c("job", "job_inaccessible");
  if (
    containsAny(r, ["unparseable-jd:", "no extractable requirements"]) ||
    /posting text.*cannot be parsed/.test(r)
  )
    return c("job", "job_parse_failed");
  if (/spawn\s+unzip\s+enoent/.test(r) || /unzip.*(?:missing|not found)/.test(r))
    return c("artifacts", "artifact_unpack_failed");
  if (
    (/cover.?letter/.test(r) || r.includes("letter authoring")) &&
    (/only\s+\d+\s+words/.test(r) ||
      containsAny(r, ["survived the length", "validation", "verification"]))
  )
    return c("artifacts", "cover_letter_validation_failed");
  if (containsAny(r, ["truncated teaser", "posting refresh failed", "live posting refresh"]))
    return c("job", "job_refresh_failed");
  if (
    /uploads? (?:did not|didn't|failed to) register/.test(r) ||
    /cover.?letter upload/.test(r) ||
    containsAny(r, ["document upload", "resume upload"])
  )
    return c("form", "document_upload_failed");
  if (
    containsAny(r, [
      "dropdown-stuck",
      "option-not-found",
      "no eligible option",
      "location dropdown is stuck",
      "education and eeo fields could not be truthfully completed",
      "selector rejected the stored",
    ]) ||
    /required education.*(?:no matching option|could not be truthfully completed)/.test(r)
  )
    return c("form", "form_option_unavailable");
  if (code === "CAPTCHA" || r.includes("captcha")) return c("captcha", "captcha_solve_failed");
  if (code === "LOGIN_ISSUE" || r.includes("login required") || /sign.?in required/.test(r))
    return c("browser", "authentication_required");
  if (containsAny(r, ["resume tailoring failed", "resume generation failed"]))
    return c("artifacts", "resume_generation_failed");
  if (/cover.?letter tailoring failed/.test(r) || r.includes("letter authoring failed"))
    return c("artifacts", "cover_letter_generation_failed");
  if (failed && isPostingAuthorizationEnded(reason))
    return c("worker", "posting_authorization_lost");
  if (halted === "cancelled") return c("terminal", "operator_cancelled");
  if (halted === "crash" || halted === "fatal") return c("worker", "worker_process_exit");
  if (code === "UNSUPPORTED_ATS") return c("preflight", "unsupported_ats");
  if (failed) return c("form", "form_incomplete");
  return c("unknown", "unclassified");
}

type Texts = Pick<FailureDescription, "label" | "blurb" | "tone" | "disposition">;

const t = (label: string, blurb: string, tone: FailureTone, disposition: Disposition): Texts => ({
  label,
  blurb,
  tone,
  disposition,
});

const jobUnavailable = t(
  "Job unavailable",
  "The employer page is unavailable or no longer accepting this application.",
  "idle",
  "no_action",
);
const unreadablePosting = t(
  "Couldn't read posting",
  "Pelbrook could not verify the live job requirements safely.",
  "warn",
  "needs_attention",
);

const DESCRIPTIONS: Partial<Record<FailureCode, Texts>> = {
  submission_unconfirmed: t(
    "Maybe submitted",
    "Submit was clicked but the site never confirmed it, so this may already be on record and running it again risks applying twice.",
    "warn",
    "needs_attention",
  ),
  candidate_profile_incomplete: t(
    "Profile info needed",
    "A required candidate fact is missing. Complete the profile before retrying.",
    "warn",
    "needs_attention",
  ),
  screening_answer_missing: t(
    "Screening answer needed",
    "The application asked a required question the profile does not answer yet. Add that answer to the profile, then retry.",
    "warn",
    "needs_attention",
  ),
  deterministic_ineligible: t(
    "Not eligible",
    "The posting has an explicit requirement that conflicts with the candidate profile.",
    "idle",
    "no_action",
  ),
  assessment_required: t(
    "Assessment required",
    "The application asks for an assessment, and Pelbrook never takes one for a candidate, so nothing was sent.",
    "idle",
    "no_action",
  ),
  employer_application_limit: t(
    "Employer limit",
    "The employer limits how often one person can apply. Pelbrook skips this company for the candidate until the date shown, unless an operator applies anyway or lifts the block.",
    "idle",
    "no_action",
  ),
  clearance_ineligible: t(
    "Clearance required",
    "The posting requires a security clearance the candidate does not hold or cannot obtain.",
    "idle",
    "no_action",
  ),
  job_inaccessible: jobUnavailable,
  posting_expired: jobUnavailable,
  job_parse_failed: unreadablePosting,
  job_refresh_failed: unreadablePosting,
  form_option_unavailable: t(
    "Form option unavailable",
    "The form did not offer a truthful option matching the stored profile.",
    "warn",
    "needs_attention",
  ),
  document_upload_failed: t(
    "Document upload failed",
    "The application form did not retain a required document.",
    "warn",
    "needs_attention",
  ),
  operator_session_rejected: t(
    "Sign in again",
    "The Pelbrook server rejected the operator's sign-in during this run, so nothing was sent. The operator should sign out and back in, then retry. The candidate's inbox is fine.",
    "warn",
    "needs_attention",
  ),
  operator_not_assigned: t(
    "Operator not assigned",
    "The Pelbrook server says this operator is not assigned to this candidate, so the run stopped. A partner admin must assign them, then retry. The candidate's inbox may be connected and fine.",
    "warn",
    "needs_attention",
  ),
  posting_held_for_review: t(
    "Held for review",
    "An earlier live run on this posting for this candidate may have submitted, so Pelbrook holds it until someone checks it. Running it again risks applying twice.",
    "warn",
    "needs_attention",
  ),
  submit_refused: t(
    "Site refused the submission",
    "The form was complete, but the site refused the submission itself (a bot check or a missing verification token), so nothing was recorded. It is safe to retry later.",
    "warn",
    "needs_attention",
  ),
  posting_in_progress: t(
    "Another run in progress",
    "Another run was applying to this posting for this candidate, so this run did not start. Nothing was sent to the employer.",
    "warn",
    "needs_attention",
  ),
  workday_tenant_busy: t(
    "Workday account busy",
    "Another run was signing in to or creating this candidate's account on this Workday site, so this run stopped before signing in. Nothing was sent to the employer.",
    "warn",
    "needs_attention",
  ),
  ai_model_unavailable: t(
    "AI model unavailable",
    "The AI model chosen for this run is not available. If a model override is set in Settings, clear it; otherwise Pelbrook has to fix the model setting.",
    "bad",
    "needs_attention",
  ),
  mailbox_not_connected: t(
    "Inbox not connected",
    "This site emails a verification code and the candidate's application inbox is not connected. Connect it, then retry.",
    "warn",
    "needs_attention",
  ),
  verification_email_timeout: t(
    "Verification email never arrived",
    "The inbox is connected but no matching email arrived in time. Retry once; if it repeats, open the inbox and check delivery.",
    "warn",
    "needs_attention",
  ),
  posting_authorization_lost: t(
    "Posting access ended",
    "The posting reservation or account authorization ended, so the worker stopped. Reconnect if needed and review the application before retrying.",
    "warn",
    "needs_attention",
  ),
  worker_process_exit: t(
    "Crashed",
    "The worker stopped unexpectedly before it could complete the run.",
    "bad",
    "needs_attention",
  ),
};

const FALLBACK = t(
  "Form incomplete",
  "The agent could not finish the application form.",
  "bad",
  "needs_attention",
);

export function describeFailure(result: unknown): FailureDescription {
  const failure = classifyFailure(result);
  return { ...failure, ...(DESCRIPTIONS[failure.code] ?? FALLBACK) };
}

export interface DeferralNotice {
  title: string;
  body: string;
}

const READ_TRIES = /could not be read in \d+ tries/;

/** The queue page's notice for a posting the worker deferred. */
export function deferralNotice(reason: unknown, parked: boolean): DeferralNotice {
  const text = typeof reason === "string" ? reason : "";
  const parkedTitle = "Parked for this batch";
  if (isPostingInProgress(text)) {
    return parked
      ? {
          title: parkedTitle,
          body: "Another run kept this posting busy for this candidate through three tries, so it waits for the next batch. It is still in the queue.",
        }
      : {
          title: "Waiting on another run",
          body: "Another run is applying to this posting for this candidate, so it went back in the queue before anything started.",
        };
  }
  const unreadable = READ_TRIES.test(text);
  if (parked) {
    return {
      title: parkedTitle,
      body: unreadable
        ? "Pelbrook could not check this candidate's Workday account through three tries, so this posting waits for the next batch. It is still in the queue."
        : "Another run kept this candidate's Workday account busy through three tries, so this posting waits for the next batch. It is still in the queue.",
    };
  }
  return unreadable
    ? {
        title: "Couldn't check the Workday account",
        body: "Pelbrook could not check whether another run is using this candidate's account on this Workday site, so this posting went back in the queue before anything started.",
      }
    : {
        title: "Waiting on another run",
        body: "Another run is using this candidate's account on this Workday site, so this posting went back in the queue before anything started.",
      };
}
