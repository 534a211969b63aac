import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { memoryStore, type MemoryStore } from "./testing/outboxTestStore";
import {
  createTelemetryOutbox,
  TELEMETRY_OUTBOX_KEY,
  TELEMETRY_SAVE_INTERVAL_MS,
  type NewTelemetryCommand,
  type TelemetryCommand,
  type TelemetryEvent,
} from "./telemetryOutbox";

let store: MemoryStore;
let ids: number;
const listed = () => (store.saved(TELEMETRY_OUTBOX_KEY) ?? []) as TelemetryCommand[];
const ev = (sequence: number) => ({ sequence }) as TelemetryEvent;
const cmd = (
  action: NewTelemetryCommand["action"],
  run = "run-a",
  payload: Record<string, unknown> = {},
): NewTelemetryCommand => ({ action, client_run_id: run, candidate_user_id: "u1", payload });
const batch = (run: string, ...sequences: number[]) =>
  cmd("batch", run, { events: sequences.map(ev) });
const down = async () => false;

beforeEach(() => {
  vi.useFakeTimers({ now: 5_000_000 });
  store = memoryStore();
  ids = 0;
});
afterEach(() => vi.useRealTimers());

const outboxWith = (send: (c: TelemetryCommand) => Promise<boolean>) =>
  createTelemetryOutbox({ store, send, newId: () => `c${++ids}` });
/** Queues a report and lets the save interval pass, so it is in the stored list. */
const queued = async (
  outbox: { enqueue(c: NewTelemetryCommand): Promise<void> },
  c: NewTelemetryCommand,
) => {
  const saved = outbox.enqueue(c);
  await vi.advanceTimersByTimeAsync(TELEMETRY_SAVE_INTERVAL_MS);
  await saved;
};

describe("queuing", () => {
  it("three heartbeats of one run while the backend is down leave one holding the newest time", async () => {
    const outbox = outboxWith(down);
    await queued(outbox, cmd("heartbeat", "run-a", { observed_at: "t1" }));
    await vi.waitFor(() => expect(listed()[0]?.attempts).toBe(1));
    for (const t of ["t2", "t3"])
      void outbox.enqueue(cmd("heartbeat", "run-a", { observed_at: t }));
    await outbox.flush();
    expect(listed()[0]?.attempts).toBe(1);
    expect(listed().map((c) => [c.action, c.payload.observed_at])).toEqual([["heartbeat", "t3"]]);
  });

  it("a heartbeat queued while the run's earlier heartbeat is on the wire becomes a second command", async () => {
    let release!: (ok: boolean) => void;
    const send = vi.fn(() => new Promise<boolean>((resolve) => (release = resolve)));
    const outbox = outboxWith(send);
    await queued(outbox, cmd("heartbeat", "run-a", { observed_at: "t1" }));
    await vi.waitFor(() => expect(send).toHaveBeenCalledTimes(1));
    await queued(outbox, cmd("heartbeat", "run-a", { observed_at: "t2" }));
    expect(listed().map((c) => c.payload.observed_at)).toEqual(["t1", "t2"]);
    release(true);
    await vi.advanceTimersByTimeAsync(TELEMETRY_SAVE_INTERVAL_MS);
    expect(listed().map((c) => c.payload.observed_at)).toEqual(["t2"]);
  });

  it("120 single-event batches become batches of 50, 50 and 20; another run's event starts a new batch", async () => {
    let release!: (ok: boolean) => void;
    // The first command goes on the wire and stays there, so later events cannot merge into it.
    const send = vi.fn(() => new Promise<boolean>((resolve) => (release = resolve)));
    const outbox = outboxWith(send);
    await outbox.enqueue(cmd("start", "run-a"));
    for (let i = 1; i <= 120; i += 1) void outbox.enqueue(batch("run-a", i));
    void outbox.enqueue(batch("run-b", 1));
    void outbox.enqueue(batch("run-a", 121));
    await vi.advanceTimersByTimeAsync(TELEMETRY_SAVE_INTERVAL_MS);
    expect(listed().map((c) => [c.client_run_id, (c.payload.events as unknown[])?.length])).toEqual(
      [
        ["run-a", undefined],
        ["run-a", 50],
        ["run-a", 50],
        ["run-a", 20],
        ["run-b", 1],
        ["run-a", 1],
      ],
    );
    const sequences = listed()
      .slice(1, 4)
      .flatMap((c) => (c.payload.events as TelemetryEvent[]).map((e) => e.sequence));
    expect(sequences).toEqual(Array.from({ length: 120 }, (_, i) => i + 1));
    release(true);
  });

  it("a batch of more than 50 events is cut into commands of 50", async () => {
    const outbox = outboxWith(() => new Promise(() => {}));
    await outbox.enqueue(cmd("start", "run-a"));
    await queued(outbox, batch("run-a", ...Array.from({ length: 130 }, (_, i) => i + 1)));
    expect(listed().map((c) => (c.payload.events as unknown[])?.length)).toEqual([
      undefined,
      50,
      50,
      30,
    ]);
  });

  it("over 500 commands an appended one removes the oldest heartbeat or batch, never a start or finish", async () => {
    const seeded: TelemetryCommand[] = [];
    const push = (action: TelemetryCommand["action"], run: string) =>
      seeded.push({
        ...cmd(action, run),
        command_id: `s${seeded.length}`,
        created_at: 0,
        attempts: 1,
        next_attempt_at: 9e15,
      });
    push("start", "r0");
    push("finish", "r0");
    push("heartbeat", "r1");
    push("batch", "r2");
    while (seeded.length < 500) push("start", `r${seeded.length}`);
    store.put(TELEMETRY_OUTBOX_KEY, seeded);
    const outbox = outboxWith(down);
    await outbox.enqueue(cmd("finish", "r-new"));
    expect(listed()).toHaveLength(500);
    expect(
      listed()
        .slice(0, 3)
        .map((c) => c.command_id),
    ).toEqual(["s0", "s1", "s3"]);
    await outbox.enqueue(cmd("finish", "r-new2"));
    expect(
      listed()
        .slice(0, 3)
        .map((c) => c.command_id),
    ).toEqual(["s0", "s1", "s4"]);
  });
});

describe("delivery", () => {
  it("a run waiting for its retry sends nothing of its own while another run's commands go out", async () => {
    const sent: string[] = [];
    const send = vi.fn(async (c: TelemetryCommand) => {
      sent.push(`${c.client_run_id}:${c.action}`);
      return !(c.client_run_id === "run-a" && c.action === "start");
    });
    const outbox = outboxWith(send);
    await outbox.enqueue(cmd("start", "run-a"));
    await outbox.enqueue(cmd("finish", "run-a"));
    await outbox.enqueue(cmd("start", "run-b"));
    await outbox.flush();
    await vi.waitFor(() => expect(sent).toEqual(["run-a:start", "run-b:start"]));
    expect(listed().map((c) => `${c.client_run_id}:${c.action}`)).toEqual([
      "run-a:start",
      "run-a:finish",
    ]);
  });

  it("pauses 2 s after the first failure and 300 s, not 512 s, after the ninth", async () => {
    const outbox = outboxWith(down);
    await outbox.enqueue(cmd("start", "run-a"));
    const pauses: number[] = [];
    for (let i = 0; i < 9; i += 1) {
      await outbox.flush();
      const c = listed()[0]!;
      pauses.push(c.next_attempt_at - Date.now());
      vi.setSystemTime(c.next_attempt_at);
    }
    expect(pauses[0]).toBe(2_000);
    expect(pauses[8]).toBe(300_000);
    expect(listed()[0]?.attempts).toBe(9);
  });

  it("never writes back a list it could not read, and keeps what it took until it can", async () => {
    const waiting = {
      ...cmd("finish", "run-a"),
      command_id: "w1",
      created_at: 0,
      attempts: 3,
      next_attempt_at: 9e15,
    };
    store.put(TELEMETRY_OUTBOX_KEY, [waiting]);
    const outbox = outboxWith(down);
    store.failingReads = true;
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    let settled = false;
    void outbox.enqueue(cmd("heartbeat", "run-b")).then(() => (settled = true));
    await outbox.flush();
    await vi.advanceTimersByTimeAsync(3 * TELEMETRY_SAVE_INTERVAL_MS);
    expect(listed()).toEqual([waiting]);
    expect(settled).toBe(false);
    expect(error).toHaveBeenCalledWith(
      "[telemetry] could not persist telemetry command",
      "store unavailable",
    );
    store.failingReads = false;
    await vi.advanceTimersByTimeAsync(TELEMETRY_SAVE_INTERVAL_MS);
    expect(settled).toBe(true);
    expect(listed().map((c) => `${c.client_run_id}:${c.action}`)).toEqual([
      "run-a:finish",
      "run-b:heartbeat",
    ]);
    error.mockRestore();
  });

  it("while the list cannot be read, holds at most 500 reports in memory, never giving up a start or finish", async () => {
    const outbox = outboxWith(down);
    store.failingReads = true;
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    void outbox.enqueue(cmd("start", "run-0"));
    let letGo = 0;
    for (let i = 0; i < 600; i += 1)
      void outbox.enqueue(batch(`run-${i}`, 1)).then(() => (letGo += 1));
    void outbox.enqueue(cmd("finish", "run-0"));
    await vi.advanceTimersByTimeAsync(TELEMETRY_SAVE_INTERVAL_MS);
    expect(letGo).toBe(102);
    store.failingReads = false;
    await outbox.flush();
    const kept = listed();
    expect(kept).toHaveLength(500);
    expect(kept[0]).toMatchObject({ action: "start", client_run_id: "run-0" });
    expect(kept.at(-1)).toMatchObject({ action: "finish", client_run_id: "run-0" });
    expect(kept[1]).toMatchObject({ action: "batch", client_run_id: "run-102" });
    error.mockRestore();
  });

  it("an unreadable stored value counts as empty", async () => {
    store.put(TELEMETRY_OUTBOX_KEY, "garbage");
    const send = vi.fn(async () => true);
    const outbox = outboxWith(send);
    await outbox.flush();
    expect(send).not.toHaveBeenCalled();
    await queued(outbox, cmd("heartbeat"));
    await vi.waitFor(() => expect(listed()).toEqual([]));
    expect(send).toHaveBeenCalledTimes(1);
  });
});

describe("saving", () => {
  const storeCalls = () => vi.spyOn(store, "set");

  it("saves many events in few writes, a start or finish at once, and loses none", async () => {
    const sets = storeCalls();
    const outbox = outboxWith(() => new Promise(() => {}));
    await outbox.enqueue(cmd("start", "run-a"));
    expect(sets).toHaveBeenCalledTimes(1);
    // 300 events of three runs over 1.5 s, as ten lanes deliver them.
    const saves: Promise<void>[] = [];
    for (let i = 1; i <= 100; i += 1) {
      for (const run of ["run-a", "run-b", "run-c"]) saves.push(outbox.enqueue(batch(run, i)));
      await vi.advanceTimersByTimeAsync(15);
    }
    await vi.advanceTimersByTimeAsync(TELEMETRY_SAVE_INTERVAL_MS);
    await Promise.all(saves);
    expect(sets.mock.calls.length).toBeLessThanOrEqual(3);
    const finish = outbox.enqueue(cmd("finish", "run-b"));
    await finish;
    expect(listed().at(-1)?.action).toBe("finish");
    for (const run of ["run-a", "run-b", "run-c"]) {
      const sequences = listed()
        .filter((c) => c.client_run_id === run && c.action === "batch")
        .flatMap((c) => (c.payload.events as TelemetryEvent[]).map((e) => e.sequence));
      expect(sequences).toEqual(Array.from({ length: 100 }, (_, i) => i + 1));
    }
  });

  it("a failed save keeps every accepted report, writes it once the store is back, and duplicates none", async () => {
    const outbox = outboxWith(() => new Promise(() => {}));
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    store.failing = true;
    let settled = 0;
    void outbox.enqueue(cmd("start", "run-a")).then(() => (settled += 1));
    for (let i = 1; i <= 3; i += 1)
      void outbox.enqueue(batch("run-a", i)).then(() => (settled += 1));
    void outbox
      .enqueue(cmd("heartbeat", "run-a", { observed_at: "t1" }))
      .then(() => (settled += 1));
    void outbox.enqueue(cmd("finish", "run-a")).then(() => (settled += 1));
    await vi.advanceTimersByTimeAsync(3 * TELEMETRY_SAVE_INTERVAL_MS);
    expect(store.saved(TELEMETRY_OUTBOX_KEY)).toBeUndefined();
    expect(settled).toBe(0);
    store.failing = false;
    await vi.advanceTimersByTimeAsync(TELEMETRY_SAVE_INTERVAL_MS);
    expect(settled).toBe(6);
    expect(
      listed().map((c) => [c.action, (c.payload.events as TelemetryEvent[] | undefined)?.length]),
    ).toEqual([
      ["start", undefined],
      ["batch", 3],
      ["heartbeat", undefined],
      ["finish", undefined],
    ]);
    error.mockRestore();
  });
});
