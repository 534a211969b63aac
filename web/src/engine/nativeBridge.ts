// The front end's one door to the desktop host's native commands and, through bridge_request,
// to the worker. Failures are passed on as the host's own text: no wording, retry or time limit
// is added here, and a worker request may stay pending for a whole run.

import { hostErrorText, invoke, listen } from "../host/host";
import type {
  ApplyArgs,
  ApplyResult,
  BridgeDiagnostics,
  BridgeEventPayload,
  ClaudePlanStatus,
  RunSummary,
  WorkerHealth,
} from "./bridgeTypes";

export interface RunsQuery {
  operatorUserId: string;
  candidateUserId: string;
  localRunIds?: readonly string[];
}

/** Calls a worker method. Without params no `params` key is sent, so the host forwards null. */
export function requestWorker<T = unknown>(method: string, params?: unknown): Promise<T> {
  return invoke<T>("bridge_request", params === undefined ? { method } : { method, params });
}

export const appDataDir = (): Promise<string> => invoke<string>("app_data_dir");

export const appLogDir = (): Promise<string> => invoke<string>("app_log_dir");

export const bridgeDiagnostics = (): Promise<BridgeDiagnostics> =>
  invoke<BridgeDiagnostics>("bridge_diagnostics");

/** Local runs the backend attributes to the candidate, and local copies of cloud runs. */
export function listRuns(query?: RunsQuery): Promise<RunSummary[]> {
  const args = query
    ? {
        operatorUserId: query.operatorUserId,
        candidateUserId: query.candidateUserId,
        localRunIds: [...(query.localRunIds ?? [])],
      }
    : {};
  return invoke<RunSummary[]>("list_runs", args);
}

export const openPath = (path: string): Promise<void> => invoke<void>("open_path", { path });

export const workerHealth = (): Promise<WorkerHealth> => requestWorker<WorkerHealth>("health");

export const claudePlanStatus = (): Promise<ClaudePlanStatus> =>
  requestWorker<ClaudePlanStatus>("claude_plan_status");

export const cancelRun = (clientRunId: string): Promise<unknown> =>
  requestWorker("cancel", { client_run_id: clientRunId });

/** Starts one application run; settles only when the run ends. */
export const applyToPosting = (args: ApplyArgs): Promise<ApplyResult> =>
  requestWorker<ApplyResult>("apply", args);

/** Follows every worker event; resolves to the function that ends the subscription. */
export function onBridgeEvent(
  callback: (payload: BridgeEventPayload) => void,
): Promise<() => void> {
  return Promise.resolve(listen<BridgeEventPayload>("bridge_event", callback));
}

/** A failed worker request whose worker died while it was pending. */
export function isBridgeExit(failure: unknown): boolean {
  return hostErrorText(failure).includes("bridge exited");
}

export { hostErrorText as failureText };
