// How a stand-in run ends is chosen by a word in the posting link's path, so
// that demos and tests can ask for any outcome. Words are the path's runs of
// letters and digits, lower-cased; the first one found in OUTCOME_WORDS wins.

export type ResultCode =
  | "APPLIED"
  | "FAILED"
  | "DEFERRED"
  | "CAPTCHA"
  | "EXPIRED"
  | "LOGIN_ISSUE"
  | "UNSUPPORTED_ATS"
  | "DRY_RUN_OK"
  | "SKIPPED_DUPLICATE";

/** How far the run gets: only the checks before any work, or documents and the browser. */
export type Reach = "precheck" | "browser";

/** Which agent turns the browser part plays. */
export type BrowserScript = "submit" | "stuck" | "captcha" | "login" | "refused" | "stall";

/** "crash" ends the whole process mid-run; "hang" waits until the run is cancelled. */
export type Ending = "reply" | "crash" | "hang";

export type Submission = "confirmed" | "unconfirmed" | "none";

export interface Scenario {
  word: string | null;
  resultCode: ResultCode;
  /** May hold "{company}" and "{blocked_until}", filled in when the run is planned. */
  reason: string;
  reach: Reach;
  script: BrowserScript;
  ending: Ending;
  submission: Submission;
  retryAfterMs?: number;
  duplicate?: boolean;
  /** Where the resume comes from: the candidate's uploaded PDF, or an upload that is not a PDF. */
  resume?: "uploaded" | "not-pdf";
  /** The agent is warned that the run budget is nearly spent. */
  budgetWarning?: boolean;
  /** The answer is padded past the longest line the host reads. */
  oversizedAnswer?: boolean;
}

type Outcome = Omit<Scenario, "word">;

const SUBMITTED: Outcome = {
  resultCode: "APPLIED",
  reason: "application submitted and confirmed by the employer",
  reach: "browser",
  script: "submit",
  ending: "reply",
  submission: "confirmed",
};

const PRACTICE: Outcome = {
  ...SUBMITTED,
  resultCode: "DRY_RUN_OK",
  reason: "dry run: the form was filled and deliberately not submitted",
  submission: "none",
};

const DEFERRAL_REASON = "posting-in-progress: another run is applying to this posting for this candidate";

const PRECHECK_FAILURE = {
  resultCode: "FAILED",
  reach: "precheck",
  script: "stall",
  ending: "reply",
  submission: "none",
} as const;

export const OUTCOME_WORDS: Readonly<Record<string, Outcome>> = {
  fail: {
    resultCode: "FAILED",
    reason: 'form incomplete: the required field "Work authorization" offered no choice the agent could select truthfully',
    reach: "browser",
    script: "stuck",
    ending: "reply",
    submission: "none",
  },
  defer: {
    resultCode: "DEFERRED",
    reason: DEFERRAL_REASON,
    reach: "precheck",
    script: "stall",
    ending: "reply",
    submission: "none",
    retryAfterMs: 60_000,
  },
  crash: { ...SUBMITTED, script: "stall", ending: "crash", submission: "none" },
  hang: { ...SUBMITTED, script: "stall", ending: "hang", submission: "none" },
  captcha: {
    resultCode: "CAPTCHA",
    reason: "captcha challenge was not solved",
    reach: "browser",
    script: "captcha",
    ending: "reply",
    submission: "none",
  },
  login: {
    resultCode: "LOGIN_ISSUE",
    reason: "login required: the site asks applicants to sign in first",
    reach: "browser",
    script: "login",
    ending: "reply",
    submission: "none",
  },
  expired: {
    resultCode: "EXPIRED",
    reason: "posting returned http 410: the employer closed this posting",
    reach: "precheck",
    script: "stall",
    ending: "reply",
    submission: "none",
  },
  duplicate: {
    resultCode: "SKIPPED_DUPLICATE",
    reason: "already applied: this candidate has an application on record for this posting",
    reach: "precheck",
    script: "stall",
    ending: "reply",
    submission: "none",
    duplicate: true,
  },
  unsupported: {
    resultCode: "UNSUPPORTED_ATS",
    reason: "this application system is not one the agent completes",
    reach: "precheck",
    script: "stall",
    ending: "reply",
    submission: "none",
  },
  limit: {
    resultCode: "FAILED",
    reason: "employer-limit: {company} refused the application: one application per 90 days; blocked until {blocked_until}",
    reach: "browser",
    script: "refused",
    ending: "reply",
    submission: "none",
  },
  busy: {
    resultCode: "DEFERRED",
    reason: DEFERRAL_REASON,
    reach: "precheck",
    script: "stall",
    ending: "reply",
    submission: "none",
    retryAfterMs: 60_000,
  },
  incomplete: {
    ...PRECHECK_FAILURE,
    reason:
      "profile-incomplete: the candidate profile has no phone number; skipped resume and cover letter generation",
  },
  screening: {
    resultCode: "FAILED",
    reason: 'screening-not-provided: the form asks "Are you willing to relocate?" and the profile has no answer',
    reach: "browser",
    script: "stuck",
    ending: "reply",
    submission: "none",
  },
  rejected: {
    ...PRECHECK_FAILURE,
    reason: "operator-session-rejected: the server rejected the operator's sign-in",
  },
  budget: {
    resultCode: "FAILED",
    reason: "spend cap hit ($2.00) before the form was finished",
    reach: "browser",
    script: "stuck",
    ending: "reply",
    submission: "none",
    budgetWarning: true,
  },
  oversize: {
    ...PRECHECK_FAILURE,
    reason: "oversize: this answer is padded past the longest line the host reads",
    oversizedAnswer: true,
  },
  uploaded: { ...SUBMITTED, resume: "uploaded" },
  docx: { ...SUBMITTED, resume: "not-pdf" },
  unconfirmed: {
    ...SUBMITTED,
    resultCode: "FAILED",
    reason: "submitted-unconfirmed: submit was clicked but the site showed no confirmation",
    submission: "unconfirmed",
  },
};

export function pathWords(url: string): string[] {
  let path: string;
  try {
    path = new URL(url).pathname;
  } catch {
    return [];
  }
  return path.toLowerCase().split(/[^a-z0-9]+/).filter((word) => word !== "");
}

export function outcomeWord(url: string): string | null {
  return pathWords(url).find((word) => Object.hasOwn(OUTCOME_WORDS, word)) ?? null;
}

export interface ScenarioInput {
  url: string;
  dryRun: boolean;
  acceptsDeferred: boolean;
  employerLimitOverride: boolean;
  /** This worker already deferred this link once. */
  deferredBefore?: boolean;
}

export function scenarioFor(input: ScenarioInput): Scenario {
  const word = outcomeWord(input.url);
  const success = { word: null, ...(input.dryRun ? PRACTICE : SUBMITTED) };
  if (word === null) return success;
  // An operator's "apply anyway" gets past the employer's limit.
  if (word === "limit" && input.employerLimitOverride) return success;
  // "busy" postings wait their turn once, then go through.
  if (word === "busy" && input.deferredBefore) return success;
  const outcome = OUTCOME_WORDS[word]!;
  // A caller that cannot take DEFERRED gets the same news as a failure.
  if ((word === "defer" || word === "busy") && !input.acceptsDeferred) {
    const { retryAfterMs: _unused, ...rest } = outcome;
    return { word, ...rest, resultCode: "FAILED" };
  }
  return { word, ...outcome };
}
