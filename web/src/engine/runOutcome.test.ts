import { describe, expect, it } from "vitest";
import { classifyFailure, deferralNotice, describeFailure } from "./failureClass";
import {
  accountStopKind,
  isAiServiceOutage,
  isAssessmentRequired,
  POSTING_AUTHORIZATION_ENDED,
} from "./reasonMarkers";
import { deriveOutcome, failureDetail, storedOutcome, summarizeOutcomes } from "./runOutcome";

const r = (result_code: string, extra: Record<string, unknown> = {}) => ({ result_code, ...extra });

describe("outcome, class and detail of a result", () => {
  // result, outcome, "stage/code", detail label (null: no detail)
  it.each<[string, Record<string, unknown>, string, string, string | null]>([
    [
      "confirmed APPLIED",
      r("APPLIED", { submission_confirmed: true }),
      "applied",
      "unknown/unclassified",
      null,
    ],
    [
      "confirmed with incident",
      r("APPLIED", { submission_confirmed: true, submitted_incident: true }),
      "applied_with_incident",
      "unknown/unclassified",
      null,
    ],
    [
      "FAILED yet confirmed",
      r("FAILED", { submission_confirmed: true, reason: "form incomplete" }),
      "applied_with_incident",
      "form/form_incomplete",
      null,
    ],
    [
      "submitted-unconfirmed",
      r("FAILED", { reason: "submitted-unconfirmed: no page" }),
      "submitted_unconfirmed",
      "submission/submission_unconfirmed",
      "Maybe submitted",
    ],
    [
      "held for review after blanks",
      r("FAILED", { reason: "  Held-For-Review: earlier run" }),
      "submitted_unconfirmed",
      "preflight/posting_held_for_review",
      "Held for review",
    ],
    [
      "cancelled",
      r("FAILED", { halted_by: "cancelled" }),
      "cancelled",
      "terminal/operator_cancelled",
      null,
    ],
    [
      "authorization ended",
      r("FAILED", { reason: POSTING_AUTHORIZATION_ENDED }),
      "failed_form",
      "worker/posting_authorization_lost",
      "Posting access ended",
    ],
    [
      "authorization ended in other case",
      r("FAILED", { reason: POSTING_AUTHORIZATION_ENDED.replace("P", "p") }),
      "failed_form",
      "form/form_incomplete",
      "Form incomplete",
    ],
    [
      "crash without markers",
      r("FAILED", { halted_by: "crash", reason: "something broke" }),
      "crashed",
      "worker/worker_process_exit",
      "Crashed",
    ],
    [
      "employer limit, generation skipped",
      r("FAILED", {
        reason: "employer-limit: acme limits; skipped resume and cover letter generation",
      }),
      "skipped_ineligible",
      "preflight/employer_application_limit",
      "Employer limit",
    ],
    [
      "employer limit",
      r("FAILED", { reason: "employer-limit: acme refused" }),
      "skipped_ineligible",
      "submission/employer_application_limit",
      "Employer limit",
    ],
    [
      "clearance without skip",
      r("FAILED", { reason: "clearance-ineligible: TS/SCI" }),
      "failed_form",
      "form/clearance_ineligible",
      "Clearance required",
    ],
    [
      "clearance, generation skipped",
      r("FAILED", { reason: "requires-clearance: x; skipped resume and cover letter generation" }),
      "skipped_ineligible",
      "preflight/clearance_ineligible",
      "Clearance required",
    ],
    [
      "tax-credit vendor",
      r("FAILED", { reason: "assessment-required:wotc-survey" }),
      "failed_form",
      "form/form_incomplete",
      "Form incomplete",
    ],
    [
      "assessment vendor",
      r("FAILED", { reason: "assessment-required:hackerrank" }),
      "skipped_ineligible",
      "job/assessment_required",
      "Assessment required",
    ],
    [
      "deferred in progress",
      r("DEFERRED", { reason: "posting-in-progress: busy" }),
      "cancelled",
      "preflight/posting_in_progress",
      "Deferred: another run in progress",
    ],
    [
      "deferred tenant busy",
      r("DEFERRED", { reason: "workday-tenant-busy" }),
      "cancelled",
      "preflight/workday_tenant_busy",
      "Deferred: Workday account busy",
    ],
    [
      "failed tenant busy",
      r("FAILED", { reason: "x workday-tenant-busy y" }),
      "failed_form",
      "browser/workday_tenant_busy",
      "Workday account busy",
    ],
    [
      "captcha without reason",
      r("CAPTCHA"),
      "parked_captcha",
      "captcha/captcha_solve_failed",
      null,
    ],
    ["unknown code", r("EXPLODED"), "crashed", "unknown/unclassified", null],
    ["not an object", "garbage" as never, "crashed", "unknown/unclassified", null],
    [
      "mailbox marker",
      r("FAILED", { reason: "need mailbox-not-connected now" }),
      "parked_login",
      "preflight/mailbox_not_connected",
      "Inbox not connected",
    ],
    [
      "sign in again",
      r("FAILED", { reason: "Sign in again to keep applying" }),
      "failed_form",
      "preflight/operator_session_rejected",
      "Sign in again",
    ],
    [
      "model unavailable",
      r("FAILED", { reason: "The selected AI model is not available" }),
      "failed_form",
      "config/ai_model_unavailable",
      "AI model unavailable",
    ],
    [
      "letter validation before tailoring",
      r("FAILED", { reason: "cover letter tailoring failed: verification" }),
      "failed_form",
      "artifacts/cover_letter_validation_failed",
      "Form incomplete",
    ],
    [
      "upload before captcha",
      r("CAPTCHA", { reason: "resume upload failed" }),
      "parked_captcha",
      "form/document_upload_failed",
      null,
    ],
    [
      "expired",
      r("EXPIRED", { reason: "posting returned http 410" }),
      "expired",
      "job/posting_expired",
      null,
    ],
    [
      "job page 404",
      r("FAILED", { reason: "job page returned 404" }),
      "failed_form",
      "job/job_inaccessible",
      "Job unavailable",
    ],
    [
      "visa sponsorship",
      r("FAILED", { reason: "Employer does not offer visa sponsorship" }),
      "skipped_ineligible",
      "preflight/deterministic_ineligible",
      "Not eligible",
    ],
    [
      "profile incomplete",
      r("FAILED", { reason: "profile-incomplete: phone" }),
      "failed_form",
      "preflight/candidate_profile_incomplete",
      "Profile info needed",
    ],
    [
      "unsupported",
      r("UNSUPPORTED_ATS"),
      "skipped_unsupported_ats",
      "preflight/unsupported_ats",
      null,
    ],
  ])("%s", (_name, result, outcome, failure, detail) => {
    expect(deriveOutcome(result)).toBe(outcome);
    const { stage, code } = classifyFailure(result);
    expect(`${stage}/${code}`).toBe(failure);
    expect(failureDetail(result)?.label ?? null).toBe(detail);
  });

  it("stores submitted_unconfirmed as failed_form and keeps the rest", () => {
    expect(storedOutcome("submitted_unconfirmed")).toBe("failed_form");
    expect(storedOutcome("crashed")).toBe("crashed");
  });

  it("describes codes without their own texts with the fallback", () => {
    expect(describeFailure(r("FAILED", { reason: "resume tailoring failed: x" }))).toMatchObject({
      code: "resume_generation_failed",
      label: "Form incomplete",
      tone: "bad",
      disposition: "needs_attention",
    });
  });

  it("counts outcomes by group and leaves absent outcomes out", () => {
    expect(summarizeOutcomes(["applied", "crashed", "dry_run", "applied"])).toEqual({
      total: 4,
      applied: 2,
      needsAttention: 1,
      neverRan: 1,
      byOutcome: { applied: 2, crashed: 1, dry_run: 1 },
    });
  });
});

describe("reason tests", () => {
  it.each([
    ["LLM error: 503 upstream", true],
    ["LLM error: 5030 upstream", false],
    ["openai 524: timeout", true],
    ["relay_unavailable", true],
    ["LLM error: Connection error.", true],
    ["resume tailoring failed: TypeError: fetch failed", true],
    ["LLM error: 503 and Sign in again to keep applying", false],
    [42, false],
  ])("isAiServiceOutage(%j) is %s", (reason, expected) => {
    expect(isAiServiceOutage(reason)).toBe(expected);
  });

  it.each([
    ["assessment-required", true],
    ["assessment-required: a work opportunity tax credit survey", false],
    ["assessment-required: a work opportunity tax credit survey and a coding test", true],
    ["assessment-requiredx", false],
  ])("isAssessmentRequired(%j) is %s", (reason, expected) => {
    expect(isAssessmentRequired(reason)).toBe(expected);
  });

  it("finds account stops in any case and nowhere in non-texts", () => {
    expect(accountStopKind("x: SIGN IN AGAIN TO KEEP APPLYING")).toBe("sign_in_again");
    expect(accountStopKind(undefined)).toBeUndefined();
  });

  it.each([
    ["posting-in-progress: x", true, "Parked for this batch", "Another run kept this posting"],
    ["posting-in-progress: x", false, "Waiting on another run", "Another run is applying"],
    [
      "account could not be read in 3 tries",
      true,
      "Parked for this batch",
      "Pelbrook could not check",
    ],
    [
      "account could not be read in 3 tries",
      false,
      "Couldn't check the Workday account",
      "Pelbrook could not check",
    ],
    ["workday-tenant-busy", true, "Parked for this batch", "Another run kept this candidate's"],
    [undefined, false, "Waiting on another run", "Another run is using"],
  ])("deferralNotice(%j, %s)", (reason, parked, title, body) => {
    const notice = deferralNotice(reason, parked);
    expect(notice.title).toBe(title);
    expect(notice.body.startsWith(body)).toBe(true);
  });
});
