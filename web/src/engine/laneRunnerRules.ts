// The runner's pure rules: how long a deferred posting waits, which failures are retried
// once, which ones stop the batch, and which postings may not run side by side.

import { tenantHostOf } from "../ats/atsClassifier";
import type { ApplyArgs, ApplyResult } from "./bridgeTypes";
import { onRecordOutcomes } from "./outcomeTable";
import { accountStopKind, isAiServiceOutage, isSubmittedUnconfirmed } from "./reasonMarkers";
import { deriveOutcome } from "./runOutcome";

export const DEFER_MIN_MS = 130_000;
export const DEFER_MAX_MS = 300_000;
export const DEFER_DEFAULT_RETRY_MS = 60_000;
/** The third DEFERRED answer in one batch parks the posting until the next batch. */
export const DEFERRALS_TO_PARK = 3;
export const AI_OUTAGES_TO_STOP = 2;

export type StopCode =
  | "switched"
  | "reassigned"
  | "no-candidate"
  | "empty-book"
  | "profile-missing-structural"
  | "profile-blocked-during-run"
  | "session-rejected-during-run"
  | "ai-model-unavailable-during-run"
  | "ai-service-unavailable"
  | (string & {});

export function deferralWaitMs(retryAfterMs: unknown): number {
  const requested =
    typeof retryAfterMs === "number" && Number.isFinite(retryAfterMs)
      ? retryAfterMs
      : DEFER_DEFAULT_RETRY_MS;
  return Math.min(DEFER_MAX_MS, Math.max(DEFER_MIN_MS, requested));
}

const reasonText = (result: ApplyResult | undefined): string =>
  typeof result?.reason === "string" ? result.reason : "";

export const isFailed = (result: ApplyResult | undefined) => result?.result_code === "FAILED";

export function isEmployerLimitFailure(result: ApplyResult): boolean {
  return isFailed(result) && /^\s*employer-limit:/i.test(reasonText(result));
}

export function isProfileBlock(result: ApplyResult): boolean {
  return (
    isFailed(result) &&
    /^\s*(?:profile-incomplete:|screening-not-provided:)/i.test(reasonText(result))
  );
}

/** The account stop a failed result stands for, if any. */
export function accountStopOf(result: ApplyResult): StopCode | undefined {
  if (!isFailed(result)) return undefined;
  const reason = reasonText(result);
  if (/^operator-session-rejected(?::|\s|$)/i.test(reason)) return "session-rejected-during-run";
  return stopForKind(accountStopKind(reason));
}

export function stopForKind(kind: ReturnType<typeof accountStopKind>): StopCode | undefined {
  if (kind === "sign_in_again") return "session-rejected-during-run";
  if (kind === "model_unavailable") return "ai-model-unavailable-during-run";
  return undefined;
}

/** The run may already have submitted: it must never be put back in the queue. */
export const mayHaveSubmitted = (result: ApplyResult) => isSubmittedUnconfirmed(result.reason);

/**
 * The run left the candidate with an application on record, or may have submitted one: the
 * posting must not be offered again.
 */
export function countsAsApplied(args: ApplyArgs, result: ApplyResult): boolean {
  if (args.dry_run === true || result.dry_run === true) return false;
  const outcome = deriveOutcome(result);
  return outcome === "submitted_unconfirmed" || onRecordOutcomes.includes(outcome);
}

export const isAiOutageFailure = (result: ApplyResult) =>
  isFailed(result) && isAiServiceOutage(result.reason);

const SCHEMA_TRANSIENT =
  /candidate load:.*(?:schema cache|PGRST002|service unavailable|connection reset|connection terminated|fetch failed)/i;
const TAILORING_CRASH = /^worker crashed: (?:resume|cover-letter) tailoring failed:/i;

/** A failure worth one retry: "ai" when the AI service was down, "schema" for a backend blip. */
export function transientKind(result: ApplyResult): "ai" | "schema" | undefined {
  if (result.halted_by !== "crash") return undefined;
  const reason = reasonText(result);
  if (isFailed(result) && TAILORING_CRASH.test(reason) && isAiServiceOutage(reason)) return "ai";
  if (SCHEMA_TRANSIENT.test(reason)) return "schema";
  return undefined;
}

export const RETRY_ERRORS = {
  ai: "AI service unavailable before the browser opened; queued once for retry",
  schema: "transient Supabase schema-cache failure; queued once for retry",
} as const;

/** Candidate and tenant host of a Workday or Oracle posting: one lane at a time per pair. */
export function tenantKey(candidate: string, url: string): string | undefined {
  const host = tenantHostOf(url);
  return host === null ? undefined : `${candidate}:${host}`;
}
