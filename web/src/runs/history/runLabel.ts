// The label, tone and bucket of a listed run: what its result says, or for a cloud run still
// without a result, what its cloud status says.
import type { RunSummary } from "../../engine/bridgeTypes";
import { deriveOutcome, failureDetail, outcomeLabel } from "../../engine/runOutcome";

export type RunBucket = "ok" | "failed" | "neither";
export type RunTone = "success" | "warn" | "danger" | "idle" | "neutral";

export interface RunLabel {
  label: string;
  tone: RunTone;
  bucket: RunBucket;
}

const field = (result: unknown, key: string): unknown =>
  result && typeof result === "object" ? (result as Record<string, unknown>)[key] : undefined;

const BY_CODE: Record<string, RunLabel> = {
  APPLIED: { label: "Submitted", tone: "success", bucket: "ok" },
  DRY_RUN_OK: { label: "Filled", tone: "success", bucket: "ok" },
  EXPIRED: { label: "Posting gone", tone: "danger", bucket: "failed" },
  CAPTCHA: { label: "Captcha", tone: "warn", bucket: "failed" },
  LOGIN_ISSUE: { label: "Login needed", tone: "warn", bucket: "failed" },
  UNSUPPORTED_ATS: { label: "ATS not supported", tone: "neutral", bucket: "neither" },
  SKIPPED_DUPLICATE: { label: "Already applied", tone: "idle", bucket: "neither" },
  FAILED: { label: "Stuck", tone: "danger", bucket: "failed" },
};

const incident = (): RunLabel => ({
  label: outcomeLabel("applied_with_incident") ?? "Submitted",
  tone: "warn",
  bucket: "ok",
});

export function resultLabel(result: unknown): RunLabel {
  const code = field(result, "result_code");
  if (code === "APPLIED" && deriveOutcome(result) === "applied_with_incident") return incident();
  if (code === "FAILED") {
    const detail = failureDetail(result);
    if (detail) {
      return {
        label: detail.label,
        tone: detail.tone === "bad" ? "danger" : detail.tone,
        bucket: detail.disposition === "no_action" ? "neither" : "failed",
      };
    }
    const outcome = deriveOutcome(result);
    if (outcome === "applied_with_incident") return incident();
    if (outcome === "cancelled")
      return { label: outcomeLabel("cancelled") ?? "Cancelled", tone: "idle", bucket: "neither" };
  }
  if (typeof code !== "string" || code === "")
    return { label: "—", tone: "neutral", bucket: "failed" };
  return BY_CODE[code] ?? { label: code, tone: "warn", bucket: "failed" };
}

const BY_CLOUD_STATUS: Record<string, RunLabel> = {
  queued: { label: "Queued", tone: "neutral", bucket: "neither" },
  running: { label: "Applying", tone: "warn", bucket: "neither" },
  needs_auth: { label: "Reconnect", tone: "warn", bucket: "failed" },
  cancelled: { label: "Cancelled", tone: "idle", bucket: "neither" },
};

export const isCloudRun = (run: RunSummary): boolean => !!run.cloud_run_id;

export function runLabel(run: RunSummary): RunLabel {
  const cloud = isCloudRun(run);
  const hasResult = run.result !== null && run.result !== undefined;
  if (
    cloud &&
    field(run.result, "result_code") === "APPLIED" &&
    field(run.result, "submission_confirmed") !== true
  ) {
    return { label: "Submission unconfirmed", tone: "warn", bucket: "failed" };
  }
  if (hasResult || !cloud) return resultLabel(run.result ?? {});
  return (
    BY_CLOUD_STATUS[run.cloud_status ?? ""] ?? {
      label: "Needs review",
      tone: "warn",
      bucket: "failed",
    }
  );
}
