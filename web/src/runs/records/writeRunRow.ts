// One write of a run row to application_runs: an upsert on (user_id, run_id), tried again after
// transient failures with growing pauses, inside an optional time budget.

import { backendClient } from "../../shell/backendClient";
import { boundedCall } from "./outboxCore";
import { isCrashRow, type RunRow } from "./runRow";

export type RunRowWriteResult = "stored" | "rejected" | "failed";

export interface BackendError {
  code?: string;
  message?: string;
}

/** Sends one upsert; answers the backend's error, or null when it took the row. */
export type UpsertRunRow = (row: RunRow, signal: AbortSignal) => Promise<BackendError | null>;

export interface WriteRunRowOptions {
  attempts?: number;
  budgetMs?: number;
  attemptTimeoutMs?: number;
  signal?: AbortSignal;
  sleep?: (ms: number) => Promise<void>;
  upsert?: UpsertRunRow;
  now?: () => number;
}

const TRANSIENT =
  /PGRST002|schema cache|service unavailable|connection (?:reset|terminated)|fetch failed|network error/i;
const REFUSED_CONTENT = /^(?:22|23|42)[0-9A-Z]{3}$/;

export const isTransientWriteError = (error: BackendError | unknown): boolean => {
  const described =
    error !== null && typeof error === "object" && ("code" in error || "message" in error)
      ? `${(error as BackendError).code ?? ""} ${(error as BackendError).message ?? ""}`
      : String(error);
  return TRANSIENT.test(described);
};

/** The backend refused the row itself (bad data, a constraint, access). */
export const isRefusedRow = (error: BackendError): boolean =>
  REFUSED_CONTENT.test(error.code ?? "");

/** An upsert on (user_id, run_id); a crash row only inserts, so a stored answer stays. */
export const upsertRunRow: UpsertRunRow = async (row, signal) => {
  const { error } = await backendClient
    .from("application_runs")
    .upsert(row, { onConflict: "user_id,run_id", ignoreDuplicates: isCrashRow(row) })
    .abortSignal(signal);
  return error;
};

const windowSleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

export async function writeRunRow(
  row: RunRow,
  {
    attempts = 6,
    budgetMs,
    attemptTimeoutMs = 15_000,
    signal,
    sleep = windowSleep,
    upsert = upsertRunRow,
    now = Date.now,
  }: WriteRunRowOptions = {},
): Promise<RunRowWriteResult> {
  const tries = Math.max(1, Math.floor(attempts));
  const deadline = budgetMs === undefined ? Infinity : now() + budgetMs;
  for (let a = 0; a < tries; a += 1) {
    const last = a === tries - 1;
    const limit = Math.min(attemptTimeoutMs, Math.max(0, deadline - now()));
    let answer;
    try {
      answer = await boundedCall((attemptSignal) => upsert(row, attemptSignal), limit, signal);
    } catch (thrown) {
      if (!isTransientWriteError(thrown) || last) {
        console.error("[application_runs] write threw:", thrown);
        return "failed";
      }
      answer = null;
    }
    if (answer?.timedOut) {
      if (last) {
        console.error("[application_runs] write timed out");
        return "failed";
      }
    } else if (answer) {
      const error = answer.value;
      if (!error) return "stored";
      if (!isTransientWriteError(error) || last) {
        console.error("[application_runs] write failed:", error.message);
        return isRefusedRow(error) ? "rejected" : "failed";
      }
    }
    const pause = 250 * 2 ** a;
    if (now() + pause >= deadline || signal?.aborted) return "failed";
    await sleep(pause);
  }
  return "failed";
}
