// The per-run telemetry recorder: a start report with the runtime facts, the run's notable
// worker events, a heartbeat while it lasts and a finish report. Nothing here throws and
// nothing holds up a run; reports wait in the telemetry outbox until delivered.

import { backendClient } from "../../shell/backendClient";
import { settingsStore } from "../../shell/settingsStore";
import type { ApplyArgs, ApplyResult, BridgeEventPayload } from "../../engine/bridgeTypes";
import {
  classifyFailure,
  hasFailureClass,
  isConfirmedWithIncident,
} from "../../engine/failureClass";
import { reportHost, reportUrl } from "./postingUrl";
import { redactForDisplay } from "../../engine/redact";
import { deriveOutcome, needsAttention, storedOutcome } from "../../engine/runOutcome";
import { runtimeInfo as sharedRuntimeInfo, type RuntimeInfo } from "./runtimeInfo";
import { telemetryEventFor } from "./telemetryEvents";
import {
  createTelemetryOutbox,
  type NewTelemetryCommand,
  type TelemetryOutbox,
  type TelemetrySend,
} from "./telemetryOutbox";
import { isUuid } from "../../engine/uuid";

export const HEARTBEAT_INTERVAL_MS = 30_000;
export const TELEMETRY_SCHEMA_VERSION = 1;

export interface RunTelemetry {
  start(args: ApplyArgs): Promise<void>;
  event(args: ApplyArgs, payload: BridgeEventPayload): Promise<void>;
  heartbeat(args: ApplyArgs): Promise<void>;
  finish(args: ApplyArgs, result: ApplyResult): Promise<void>;
  crash(args: ApplyArgs, error: unknown): Promise<void>;
  flush(): Promise<void>;
}

type Payload = Record<string, unknown>;

/** Keys whose value is absent are left out; texts trimmed and cut. */
const cut = (value: unknown, max: number): string | undefined => {
  if (typeof value !== "string") return undefined;
  const trimmed = value.trim().slice(0, max);
  return trimmed === "" ? undefined : trimmed;
};
const finiteOrUndefined = (value: unknown) =>
  typeof value === "number" && Number.isFinite(value) ? value : undefined;
const withoutAbsent = (payload: Payload): Payload =>
  Object.fromEntries(Object.entries(payload).filter(([, value]) => value !== undefined));

export function startPayload(args: ApplyArgs, info: RuntimeInfo | null): Payload {
  return withoutAbsent({
    job_url: reportUrl(args.url),
    job_host: reportHost(args.url),
    app_version: cut(info?.appVersion, 50),
    worker_version: cut(info?.workerVersion, 50),
    platform: info?.platform ?? "unknown",
    arch: cut(info?.arch, 30),
    release_channel: cut(info?.releaseChannel, 30),
    telemetry_schema_version: TELEMETRY_SCHEMA_VERSION,
    dry_run: args.dry_run === true,
  });
}

export function finishStatus(result: ApplyResult): "completed" | "failed" | "cancelled" {
  const outcome = deriveOutcome(result);
  if (outcome === "cancelled") return "cancelled";
  if (outcome === "applied_with_incident") return "completed";
  return needsAttention(outcome) ? "failed" : "completed";
}

export function finishPayload(result: ApplyResult): Payload {
  const failure = hasFailureClass(result) ? classifyFailure(result) : null;
  const withReason = failure !== null || isConfirmedWithIncident(result);
  return withoutAbsent({
    status: finishStatus(result),
    outcome: storedOutcome(deriveOutcome(result)),
    result_code: cut(result.result_code, 50),
    failure_stage: failure?.stage,
    failure_code: failure?.code,
    failure_reason: withReason ? redactForDisplay(result.reason) : undefined,
    duration_ms: finiteOrUndefined(result.duration_ms),
    cost_usd: finiteOrUndefined(result.cost_usd),
    tool_count: finiteOrUndefined(result.tool_call_count),
    model: cut(result.model_used, 100),
  });
}

/** The result a crashed run reports: a worker-side crash with the error's message. */
export function crashResult(args: ApplyArgs, error: unknown): ApplyResult {
  const message = error instanceof Error ? error.message : String(error);
  return withoutAbsent({
    client_run_id: typeof args.client_run_id === "string" ? args.client_run_id : undefined,
    url: args.url,
    result_code: "FAILED",
    reason: message,
    halted_by: "crash",
    duration_ms: 0,
    cost_usd: 0,
    tool_call_count: 0,
    model_used: "none",
    run_dir: args.run_dir,
  });
}

export interface RunTelemetryDeps {
  outbox: TelemetryOutbox;
  runtimeInfo: () => Promise<RuntimeInfo>;
  now?: () => number;
}

export function createRunTelemetry({
  outbox,
  runtimeInfo,
  now = Date.now,
}: RunTelemetryDeps): RunTelemetry {
  const counters = new Map<string, number>();

  /** The run's ids, or null when the run is not reported at all. */
  const runOf = (args: ApplyArgs) =>
    isUuid(args.client_run_id) && isUuid(args.profile_user_id)
      ? { client_run_id: args.client_run_id, candidate_user_id: args.profile_user_id }
      : null;

  async function queue(command: NewTelemetryCommand): Promise<void> {
    try {
      await outbox.enqueue(command);
    } catch (error) {
      console.error("[telemetry] could not persist telemetry command", error);
    }
  }

  async function finishWith(args: ApplyArgs, result: ApplyResult): Promise<void> {
    const run = runOf(args);
    if (!run) return;
    counters.delete(run.client_run_id);
    let payload: Payload;
    try {
      payload = finishPayload(result);
    } catch (error) {
      console.error("[telemetry] could not persist telemetry command", error);
      return;
    }
    await queue({ action: "finish", ...run, payload });
  }

  return {
    async start(args) {
      const run = runOf(args);
      if (!run) return;
      counters.set(run.client_run_id, 0);
      const info = await runtimeInfo().catch(() => null);
      await queue({ action: "start", ...run, payload: startPayload(args, info) });
    },
    async event(args, payload) {
      const run = runOf(args);
      if (!run) return;
      const sequence = (counters.get(run.client_run_id) ?? 0) + 1;
      let event;
      try {
        event = telemetryEventFor(sequence, payload, now());
      } catch (error) {
        console.error("[telemetry] could not persist telemetry command", error);
        return;
      }
      if (!event) return;
      counters.set(run.client_run_id, sequence);
      await queue({ action: "batch", ...run, payload: { events: [event] } });
    },
    async heartbeat(args) {
      const run = runOf(args);
      if (!run) return;
      await queue({
        action: "heartbeat",
        ...run,
        payload: { observed_at: new Date(now()).toISOString() },
      });
    },
    finish: finishWith,
    crash: (args, error) => finishWith(args, crashResult(args, error)),
    async flush() {
      try {
        await outbox.flush();
      } catch (error) {
        console.error("[telemetry] outbox flush failed", error);
      }
    },
  };
}

export const sendTelemetryCommand: TelemetrySend = async (command, signal) => {
  const { error } = await backendClient
    .rpc("ingest_application_run_telemetry", {
      p_action: command.action,
      p_client_run_id: command.client_run_id,
      p_candidate_user_id: command.candidate_user_id,
      p_payload: command.payload,
    })
    .abortSignal(signal);
  if (error) {
    console.warn("[telemetry] ingest failed", error.code);
    return false;
  }
  return true;
};

export const telemetryOutbox: TelemetryOutbox = createTelemetryOutbox({
  store: settingsStore,
  send: sendTelemetryCommand,
});

export const runTelemetry: RunTelemetry = createRunTelemetry({
  outbox: telemetryOutbox,
  runtimeInfo: sharedRuntimeInfo,
});
