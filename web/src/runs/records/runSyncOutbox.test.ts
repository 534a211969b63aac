import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { memoryStore, type MemoryStore } from "./testing/outboxTestStore";
import type { RunRow } from "./runRow";
import {
  createRunSyncOutbox,
  RUN_SYNC_OUTBOX_KEY,
  type RunRowSendAnswer,
  type RunSyncEntry,
} from "./runSyncOutbox";

const row = (runId: string, outcome = "applied"): RunRow => ({
  user_id: "u1",
  run_id: runId,
  outcome,
  result_code: "APPLIED",
  job_url: "https://boards.greenhouse.io/acme/jobs/1",
  model: null,
  cost_usd: 0,
  tool_count: 0,
  duration_ms: 0,
  dry_run: false,
  started_at: "2026-01-01T00:00:00.000Z",
});

let store: MemoryStore;
let answers: RunRowSendAnswer[];
let sent: RunRow[];
const send = vi.fn(async (r: RunRow) => {
  sent.push(r);
  return answers.shift() ?? true;
});
const entries = () => (store.saved(RUN_SYNC_OUTBOX_KEY) ?? []) as RunSyncEntry[];

beforeEach(() => {
  vi.useFakeTimers({ now: 1_000_000 });
  store = memoryStore();
  answers = [];
  sent = [];
  send.mockClear();
});
afterEach(() => vi.useRealTimers());

describe("run sync outbox", () => {
  it("backs off 2 s, 4 s ... and caps at 5 minutes from the ninth failure; success removes", async () => {
    const outbox = createRunSyncOutbox({ store, send });
    answers = Array(9).fill(false);
    await outbox.enqueue(row("r1"));
    const pauses: number[] = [];
    for (let i = 0; i < 9; i += 1) {
      await outbox.flush();
      const entry = entries()[0]!;
      expect(entry.attempts).toBe(i + 1);
      pauses.push(entry.next_attempt_at - Date.now());
      // A pass before the entry is due sends nothing.
      await outbox.flush();
      expect(send).toHaveBeenCalledTimes(i + 1);
      vi.setSystemTime(entry.next_attempt_at);
    }
    expect(pauses).toEqual([2, 4, 8, 16, 32, 64, 128, 256, 300].map((s) => s * 1000));
    await outbox.flush();
    expect(entries()).toEqual([]);
  });

  it("a rejected row doubles up to 6 hours instead of 5 minutes", async () => {
    const outbox = createRunSyncOutbox({ store, send });
    answers = Array(15).fill("rejected");
    await outbox.enqueue(row("r1"));
    let pause = 0;
    for (let i = 0; i < 15; i += 1) {
      await outbox.flush();
      const entry = entries()[0]!;
      pause = entry.next_attempt_at - Date.now();
      if (i === 8) expect(pause).toBe(512_000);
      vi.setSystemTime(entry.next_attempt_at);
    }
    expect(pause).toBe(21_600_000);
  });

  it("a second enqueue of one run replaces the first in place with 0 attempts", async () => {
    store.put(RUN_SYNC_OUTBOX_KEY, [
      { row: row("r1"), attempts: 3, next_attempt_at: 9e15 },
      { row: row("r2"), attempts: 1, next_attempt_at: 9e15 },
    ]);
    const outbox = createRunSyncOutbox({ store, send });
    answers = [false];
    await outbox.enqueue(row("r1", "failed_form"));
    await outbox.flush();
    expect(sent.map((r) => [r.run_id, r.outcome])).toEqual([["r1", "failed_form"]]);
    expect(entries().map((e) => [e.row.run_id, e.row.outcome, e.attempts])).toEqual([
      ["r1", "failed_form", 1],
      ["r2", "applied", 1],
    ]);
  });

  it("never lets a crash row take the place of a queued answer; an answer replaces a crash row", async () => {
    const crash = (runId: string) => ({ ...row(runId, "crashed"), result_code: "CRASHED" });
    store.put(RUN_SYNC_OUTBOX_KEY, [
      { row: row("answered"), attempts: 2, next_attempt_at: 9e15 },
      { row: crash("crashed"), attempts: 2, next_attempt_at: 9e15 },
    ]);
    const outbox = createRunSyncOutbox({ store, send });
    await outbox.enqueue(crash("answered"));
    await outbox.enqueue(row("crashed"));
    expect(entries().map((e) => [e.row.run_id, e.row.outcome, e.attempts])).toEqual([
      ["answered", "applied", 2],
      ["crashed", "applied", 0],
    ]);
  });

  it("skips and logs elements without a row, and delivers the others", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    store.put(RUN_SYNC_OUTBOX_KEY, [
      { attempts: 0, next_attempt_at: 0 },
      { row: null, attempts: 0, next_attempt_at: 0 },
      { row: row("r1"), attempts: 0, next_attempt_at: 0 },
    ]);
    const outbox = createRunSyncOutbox({ store, send });
    await outbox.enqueue(row("r2"));
    await outbox.flush();
    expect(sent.map((r) => r.run_id).sort()).toEqual(["r1", "r2"]);
    expect(entries()).toHaveLength(2);
    expect(warn).toHaveBeenCalledWith("[application_runs] skipped outbox elements without a row");
    warn.mockRestore();
  });

  it("keeps an enqueued row when the first delivery fails, delivering it on a later flush", async () => {
    const outbox = createRunSyncOutbox({ store, send });
    answers = [false];
    await outbox.enqueue(row("r1"));
    await outbox.flush();
    expect(entries().map((e) => [e.row.run_id, e.attempts])).toEqual([["r1", 1]]);
    vi.advanceTimersByTime(2_000);
    await outbox.flush();
    expect(entries()).toEqual([]);
    expect(sent.map((r) => r.run_id)).toEqual(["r1", "r1"]);
  });

  it("a row replaced while its older version is on the wire is neither removed nor counted", async () => {
    let release!: (answer: RunRowSendAnswer) => void;
    const slowSend = vi.fn(
      (r: RunRow) =>
        new Promise<RunRowSendAnswer>((resolve) => {
          sent.push(r);
          release = resolve;
        }),
    );
    const outbox = createRunSyncOutbox({ store, send: slowSend });
    await outbox.enqueue(row("r1", "crashed"));
    await vi.waitFor(() => expect(slowSend).toHaveBeenCalledTimes(1));
    await outbox.enqueue(row("r1", "applied"));
    release(true);
    await vi.waitFor(() => expect(slowSend).toHaveBeenCalledTimes(2));
    expect(entries()).toEqual([{ row: row("r1", "applied"), attempts: 0, next_attempt_at: 0 }]);
    release(true);
    await outbox.flush();
    expect(entries()).toEqual([]);
  });

  it("a send that never answers is abandoned after 15 s and counted as a failure", async () => {
    const hanging = vi.fn(() => new Promise<RunRowSendAnswer>(() => {}));
    const outbox = createRunSyncOutbox({ store, send: hanging });
    await outbox.enqueue(row("r1"));
    await vi.advanceTimersByTimeAsync(15_000);
    expect(entries()).toMatchObject([{ attempts: 1 }]);
  });

  it("reads a stored value that is not a list as empty and overwrites it on the next save", async () => {
    store.put(RUN_SYNC_OUTBOX_KEY, { not: "a list" });
    const outbox = createRunSyncOutbox({ store, send });
    answers = [false];
    await outbox.enqueue(row("r1"));
    await outbox.flush();
    expect(entries().map((e) => e.row.run_id)).toEqual(["r1"]);
  });

  it("a store outage ends the delivery with a log line; the next flush starts again", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    store.put(RUN_SYNC_OUTBOX_KEY, [{ row: row("r1"), attempts: 0, next_attempt_at: 0 }]);
    const outbox = createRunSyncOutbox({ store, send });
    store.failing = true;
    await outbox.flush();
    expect(errors.mock.calls[0]?.[0]).toBe("[application_runs] outbox delivery stopped:");
    store.failing = false;
    await outbox.flush();
    expect(entries()).toEqual([]);
    errors.mockRestore();
  });
});
