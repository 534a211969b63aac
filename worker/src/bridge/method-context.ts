import type { RunRegistry } from "../apply/run-registry";
import type { WorkerConfig } from "../config";
import type { Logger } from "../log/logger";
import type { JsonValue } from "./frames";

/** What a method handler may use besides its params. */
export interface MethodContext {
  /** The id of the request being answered. */
  requestId: JsonValue;
  config: WorkerConfig;
  log: Logger;
  /** Sends an event frame; `id` is whatever the page uses to route it. */
  emit(id: JsonValue, event: string, data: unknown): void;
  runs: RunRegistry;
  /** Ends the process at once with this exit status, after a last log line. */
  crash(fatalLine: string, exitCode: number): void;
  startedAt: number;
}

/** Resolves to the reply's `result`; a thrown error becomes an error frame with its message. */
export type MethodHandler = (params: unknown, ctx: MethodContext) => unknown;

export function paramsRecord(method: string, params: unknown): Record<string, unknown> {
  if (typeof params === "object" && params !== null && !Array.isArray(params)) {
    return params as Record<string, unknown>;
  }
  throw new Error(`${method}: params must be an object`);
}
