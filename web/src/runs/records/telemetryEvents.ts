// Which worker events a run reports as telemetry, and with which privacy-trimmed attributes.
// Events not listed here are not reported.

import type { BridgeEventPayload } from "../../engine/bridgeTypes";
import { classifyFailure } from "../../engine/failureClass";
import { redactForDisplay } from "../../engine/redact";
import type { TelemetryEvent } from "./telemetryOutbox";
import { reportHost } from "./postingUrl";

type Data = Record<string, unknown>;
type Attributes = Record<string, unknown>;
type Severity = TelemetryEvent["severity"];

const PROCESS_HEALTH_KEYS = [
  "heap_used_mb",
  "heap_limit_mb",
  "rss_mb",
  "free_mem_mb",
  "total_mem_mb",
  "active_applies",
  "loop_stall_ms",
] as const;
const CONNECTOR_ERROR_CODES = new Set([
  "rls",
  "token_expired",
  "auth",
  "constraint",
  "network",
  "unknown",
  "timeout",
  "finalize_failed",
]);
const NOT_ATTACHED_REASONS = new Set([
  "no-external-id",
  "no-session",
  "recruiter-mismatch",
  "partner-unknown",
]);
const FAILING_CODES = new Set(["FAILED", "CAPTCHA", "LOGIN_ISSUE", "UNSUPPORTED_ATS"]);

const isObject = (value: unknown): value is Data =>
  value !== null && typeof value === "object" && !Array.isArray(value);

/** Attribute values by the reporting rules; a value of the wrong kind is left out. */
const txt = (value: unknown, max = 100): string | undefined => {
  if (typeof value !== "string") return undefined;
  const trimmed = value.trim().slice(0, max);
  return trimmed === "" ? undefined : trimmed;
};
const num = (value: unknown): number | undefined =>
  typeof value === "number" && Number.isFinite(value) ? value : undefined;
const bool = (value: unknown): boolean | undefined =>
  typeof value === "boolean" ? value : undefined;

function attributes(entries: Array<[string, unknown]>): Attributes {
  return Object.fromEntries(entries.filter(([, value]) => value !== undefined));
}

const processHealth = (data: Data): Array<[string, unknown]> => {
  const health = isObject(data.process_health) ? data.process_health : {};
  return PROCESS_HEALTH_KEYS.map((key) => [key, num(health[key])]);
};

/** The stage of an agent tool, by its name. */
export function toolStage(name: string): string {
  const lower = name.toLowerCase();
  if (lower.includes("captcha")) return "captcha";
  if (/submit|result_emit|confirmation/.test(lower)) return "submission";
  if (/navigate|snapshot|wait/.test(lower)) return "browser";
  return "form";
}

interface Mapped {
  type: string;
  stage: string;
  severity: Severity;
  attributes: Attributes;
}

const warnWhenNotOk = (data: Data): Severity => (data.ok === false ? "warn" : "info");
const nonEmptyText = (value: unknown) => typeof value === "string" && value !== "";

function mapEvent(event: string, data: Data): Mapped | null {
  const info = (type: string, stage: string, attrs: Attributes): Mapped => ({
    type,
    stage,
    severity: "info",
    attributes: attrs,
  });
  switch (event) {
    case "profile_loaded":
      return info(
        "profile_loaded",
        "preflight",
        attributes([["has_resume", bool(data.has_resume)]]),
      );
    case "dedup_checked":
      return info(
        "dedup_checked",
        "preflight",
        Array.isArray(data.checked)
          ? {
              checked: data.checked
                .filter((c) => typeof c === "string")
                .slice(0, 5)
                .map((c) => txt(c))
                .filter((c) => c !== undefined),
            }
          : {},
      );
    case "application_artifacts_started":
      return info(
        "artifacts_started",
        "artifacts",
        attributes([
          ["minimum_coverage", num(data.minimum_coverage)],
          ["parallel", bool(data.parallel)],
        ]),
      );
    case "resume_variant_selected":
      return info("resume_variant_selected", "artifacts", {
        custom_variant: nonEmptyText(data.variant_id),
      });
    case "resume_tailored":
      return info(
        "resume_tailored",
        "artifacts",
        attributes([
          ["coverage", num(data.coverage)],
          ["model", txt(data.model)],
        ]),
      );
    case "cover_letter_tailored":
      return info(
        "cover_letter_tailored",
        "artifacts",
        attributes([
          ["words", num(data.words)],
          ["model", txt(data.model)],
        ]),
      );
    case "cover_letter_skipped":
      return info("cover_letter_skipped", "artifacts", {});
    case "application_artifacts_ready": {
      const level = data.resume_level;
      return info(
        "artifacts_ready",
        "artifacts",
        attributes([
          ["coverage", num(data.coverage)],
          ["has_cover_letter", nonEmptyText(data.cover_letter_path)],
          [
            "resume_level",
            Number.isInteger(level) && (level as number) >= 1 && (level as number) <= 4
              ? level
              : undefined,
          ],
        ]),
      );
    }
    case "run_started":
      return info(
        "browser_started",
        "browser",
        attributes([
          ["host", reportHost(data.url)],
          ["headless", bool(data.headless)],
          ...processHealth(data),
        ]),
      );
    case "agent_turn": {
      if (data.event !== "tool" || !nonEmptyText(data.name)) return null;
      const name = data.name as string;
      return {
        type: "agent_tool",
        stage: toolStage(name),
        severity: warnWhenNotOk(data),
        attributes: attributes([
          ["tool", txt(name)],
          ["ok", bool(data.ok)],
          ["turn", num(data.turn)],
          ["elapsed_ms", num(data.t)],
        ]),
      };
    }
    case "connector_logged":
    case "tovren_logged":
      return {
        type: "connector_logged",
        stage: "submission",
        severity: warnWhenNotOk(data),
        attributes: attributes([
          ["connector", event === "tovren_logged" ? "tovren" : txt(data.connector)],
          ["ok", bool(data.ok)],
          [
            "error_code",
            data.ok === false && CONNECTOR_ERROR_CODES.has(data.error_code as string)
              ? data.error_code
              : undefined,
          ],
        ]),
      };
    case "connector_skipped":
      return info(
        "connector_skipped",
        "submission",
        attributes([
          ["connector", txt(data.connector)],
          ["reason", data.reason === "run_not_submitted" ? data.reason : undefined],
        ]),
      );
    case "connector_not_attached":
      return {
        type: "connector_not_attached",
        stage: "submission",
        severity: data.reason === "no-external-id" ? "info" : "warn",
        attributes: attributes([
          ["connector", txt(data.connector)],
          ["reason", NOT_ATTACHED_REASONS.has(data.reason as string) ? data.reason : undefined],
        ]),
      };
    case "connector_refresh_failed":
      return {
        type: "connector_refresh_failed",
        stage: "submission",
        severity: "warn",
        attributes: attributes([["connector", txt(data.connector)]]),
      };
    case "run_cancelled":
      return { type: "run_cancelled", stage: "terminal", severity: "warn", attributes: {} };
    case "run_completed": {
      const failing = FAILING_CODES.has(data.result_code as string);
      const failure = failing ? classifyFailure(data) : null;
      return {
        type: "run_completed",
        stage: "terminal",
        severity: failing ? "error" : "info",
        attributes: attributes([
          ["result_code", txt(data.result_code)],
          ["halted_by", txt(data.halted_by)],
          ["failure_stage", failure?.stage],
          ["failure_code", failure?.code],
          ["reason", failure ? txt(redactForDisplay(data.reason)) : undefined],
          ["duration_ms", num(data.duration_ms)],
          ["cost_usd", num(data.cost_usd)],
          ["tool_count", num(data.tool_call_count)],
          ["model", txt(data.model_used)],
          ...processHealth(data),
        ]),
      };
    }
    default:
      return null;
  }
}

/** The telemetry event for one worker event, numbered `sequence`, or null when not reported. */
export function telemetryEventFor(
  sequence: number,
  payload: Pick<BridgeEventPayload, "event" | "data">,
  nowMs: number,
): TelemetryEvent | null {
  const mapped = mapEvent(payload.event, isObject(payload.data) ? payload.data : {});
  if (!mapped) return null;
  return {
    sequence,
    occurred_at: new Date(nowMs).toISOString(),
    event_type: mapped.type,
    stage: mapped.stage,
    severity: mapped.severity,
    attributes: mapped.attributes,
  };
}
