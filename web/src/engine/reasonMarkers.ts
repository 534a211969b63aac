// Machine-readable markers the worker writes into a run's reason. Case never matters; "starts
// with" allows leading white space; a reason that is not a text carries no marker.

export const POSTING_AUTHORIZATION_ENDED =
  "Posting reservation or candidate authorization ended; application stopped";

const startsWith = (prefix: string) => {
  const pattern = new RegExp(`^\\s*${prefix.replace(/[-]/g, "\\-")}`, "i");
  return (reason: unknown) => typeof reason === "string" && pattern.test(reason);
};

const word = (marker: string) => {
  const pattern = new RegExp(`\\b${marker.replace(/[-]/g, "\\-")}\\b`, "i");
  return (reason: unknown) => typeof reason === "string" && pattern.test(reason);
};

export const isSubmittedUnconfirmed = startsWith("submitted-unconfirmed:");
export const isHeldForReview = startsWith("held-for-review:");
export const isPostingInProgress = startsWith("posting-in-progress:");
export const isEmployerLimit = startsWith("employer-limit:");
export const isProfileIncomplete = startsWith("profile-incomplete:");
export const isScreeningNotProvided = startsWith("screening-not-provided:");
export const isMailboxNotConnected = word("mailbox-not-connected");
export const isVerificationEmailTimeout = word("verification-email-timeout");
export const isOperatorSessionRejected = word("operator-session-rejected");
export const isOperatorNotAssigned = word("operator-not-assigned");
export const isWorkdayTenantBusy = word("workday-tenant-busy");

export const isPostingAuthorizationEnded = (reason: unknown): boolean =>
  reason === POSTING_AUTHORIZATION_ENDED;

export const isGenerationSkipped = (reason: unknown): boolean =>
  typeof reason === "string" &&
  reason.toLowerCase().includes("skipped resume and cover letter generation");

export type AccountStopKind = "sign_in_again" | "model_unavailable";

const ACCOUNT_STOPS: ReadonlyArray<[RegExp, AccountStopKind]> = [
  [/sign in again to keep applying/i, "sign_in_again"],
  [/the selected ai model is not available/i, "model_unavailable"],
];

/** A reason that means the operator's account must act before anything else runs. */
export function accountStopKind(reason: unknown): AccountStopKind | undefined {
  if (typeof reason !== "string") return undefined;
  return ACCOUNT_STOPS.find(([pattern]) => pattern.test(reason))?.[1];
}

const AI_OUTAGE =
  /\bLLM error: (?:50[0234]|52[0-4]|546)\b|\bopenai (?:50[0234]|52[0-4]|546):|\b(?:relay_unavailable|upstream_unavailable|relay_not_configured)\b|\bLLM error: (?:Connection error|Request timed out)\.|\b(?:resume|cover-letter) tailoring failed:.*\bfetch failed\b/i;

/** The AI service itself was down or unreachable (and the account is fine). */
export function isAiServiceOutage(reason: unknown): boolean {
  return (
    typeof reason === "string" && accountStopKind(reason) === undefined && AI_OUTAGE.test(reason)
  );
}

const ASSESSMENT = /^\s*assessment-required(?::|\s|$)/i;
const VENDOR_FORM = /^\s*assessment-required:([A-Za-z0-9-]+)/i;
const ASSESSMENT_VENDORS = new Set([
  "hackerrank",
  "codility",
  "codesignal",
  "shl",
  "criteria",
  "pymetrics",
  "plum",
  "harver",
  "testgorilla",
  "mettl",
  "vervoe",
  "wonderlic",
  "hirevue",
]);
const SURVEY =
  /\bwork opportunity tax credit\b|\bwotc\b|\btax[\s-]?credits?\b[^.\n]{0,30}?\b(?:survey|screening|questionnaire)\b/i;
const VENDOR_NAMES =
  /\bhacker\s?rank\b|\bcodility\b|\bcode\s?signal\b|\bshl\b|\bcriteria\s?corp\b|\bccat\b|\bcriteria\s+(?:cognitive|aptitude|test|assessment)\b|\bpymetrics\b|\bplum\.io\b|\bplum\s+(?:assessment|survey)\b|\bharver\b|\btest\s?gorilla\b|\bmettl\b|\bvervoe\b|\bwonderlic\b|\bhire\s?vue\b/i;
const SKILL_TEST =
  /\b(?:skills?|coding|aptitude|cognitive|personality)\b[^.\n]{0,20}?\b(?:tests?|assessments?|challenges?|exams?)\b/i;

/** A tax-credit questionnaire: not an assessment, the run may fill it in. */
export function isTaxCreditSurvey(reason: string): boolean {
  const vendor = VENDOR_FORM.exec(reason)?.[1]?.toLowerCase();
  if (vendor !== undefined) {
    if (vendor === "wotc" || vendor.startsWith("wotc-")) return true;
    if (ASSESSMENT_VENDORS.has(vendor)) return false;
  }
  return SURVEY.test(reason) && !VENDOR_NAMES.test(reason) && !SKILL_TEST.test(reason);
}

/** The application asks for an assessment, which is never taken for a candidate. */
export function isAssessmentRequired(reason: unknown): boolean {
  return typeof reason === "string" && ASSESSMENT.test(reason) && !isTaxCreditSurvey(reason);
}
