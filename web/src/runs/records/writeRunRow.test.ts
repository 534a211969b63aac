import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { RunRow } from "./runRow";
import { writeRunRow, type BackendError } from "./writeRunRow";

const row = { user_id: "u1", run_id: "r1" } as RunRow;
const schemaCache: BackendError = { code: "PGRST002", message: "schema cache" };

beforeEach(() => {
  vi.useFakeTimers({ now: 0 });
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("writeRunRow", () => {
  it("retries a transient error at 0, 0.25, 0.75, 1.75 and 3.75 s, and starts none past the budget", async () => {
    const starts: number[] = [];
    const upsert = vi.fn(async () => {
      starts.push(Date.now());
      return schemaCache;
    });
    const result = writeRunRow(row, {
      attempts: 6,
      budgetMs: 7_000,
      attemptTimeoutMs: 5_000,
      upsert,
    });
    await vi.runAllTimersAsync();
    expect(await result).toBe("failed");
    // The sixth pause (4 s after 3.75 s) would pass the 7-second budget.
    expect(starts).toEqual([0, 250, 750, 1_750, 3_750]);
  });

  it.each([
    [{ code: "23505", message: "duplicate key" }, "rejected"],
    [{ code: "42501", message: "permission denied" }, "rejected"],
    [{ code: "22P02", message: "invalid input syntax for type integer" }, "rejected"],
    [{ code: "PGRST301", message: "JWT expired" }, "failed"],
  ] as const)("answers %j at once, without a retry, as %s", async (error, expected) => {
    const upsert = vi.fn(async () => error);
    expect(await writeRunRow(row, { upsert })).toBe(expected);
    expect(upsert).toHaveBeenCalledTimes(1);
  });

  it("stores after a transient error and a thrown network failure", async () => {
    const answers: Array<() => BackendError | null> = [
      () => ({ message: "Service Unavailable" }),
      () => {
        throw new TypeError("fetch failed");
      },
      () => null,
    ];
    const upsert = vi.fn(async () => answers.shift()!());
    const result = writeRunRow(row, { upsert });
    await vi.runAllTimersAsync();
    expect(await result).toBe("stored");
    expect(upsert).toHaveBeenCalledTimes(3);
  });

  it("aborts an attempt that outlasts its time-out and fails on the last one", async () => {
    const signals: AbortSignal[] = [];
    const upsert = vi.fn(
      (_row: RunRow, signal: AbortSignal) =>
        new Promise<BackendError | null>(() => {
          signals.push(signal);
        }),
    );
    const result = writeRunRow(row, { attempts: 1, attemptTimeoutMs: 15_000, upsert });
    await vi.advanceTimersByTimeAsync(15_000);
    expect(await result).toBe("failed");
    expect(signals[0]?.aborted).toBe(true);
    expect(console.error).toHaveBeenCalledWith("[application_runs] write timed out");
  });
});
