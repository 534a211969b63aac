import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SettingsStore } from "../shell/settingsStore";
import { createApplyQueues } from "../runs/queue/applyQueue";
import type { ApplyArgs, ApplyResult, BridgeEventPayload } from "./bridgeTypes";
import { createLaneJournal, LANE_JOURNAL_KEY, type LaneJournalRecord } from "./laneJournal";
import { createLaneRunner } from "./laneRunner";
import type { LaneNotice, LaneRunnerDeps } from "./laneRunnerTypes";
import { memoryStore } from "../runs/records/testing/outboxTestStore";
import type { RunTelemetry } from "../runs/records/runTelemetry";

const CRASH = "bridge exited (134: FATAL ERROR: heap); the next request restarts it";
type Step = ApplyResult | "crash" | "hang" | null;

/** A scripted worker: each link answers its steps in turn; "hang" waits for a cancel. */
function setup(script: Record<string, Step[]>, queued: string[], candidate = "c1") {
  const memory = memoryStore();
  const store: SettingsStore = { ...memory, delete: async () => {}, deleteAndSave: async () => {} };
  memory.put(
    `apply_queue_v3:${candidate}`,
    queued.map((url) => ({ url })),
  );
  const queues = createApplyQueues(store);
  const journal = createLaneJournal(store);
  let emit: (payload: BridgeEventPayload) => void = () => {};
  const hanging = new Map<string, (result: ApplyResult) => void>();
  const calls = new Map<string, number>();
  let runs = 0;
  const telemetry: RunTelemetry = {
    start: vi.fn(async () => {}),
    event: vi.fn(async () => {}),
    heartbeat: vi.fn(async () => {}),
    finish: vi.fn(async () => {}),
    crash: vi.fn(async () => {}),
    flush: vi.fn(async () => {}),
  };
  const recoveryCrash = vi.fn(async () => true);
  const recoveryRun = vi.fn(async () => true);
  const noted: { candidate: string; urls: string[]; jobId?: string }[] = [];
  const runner = createLaneRunner({
    onBridgeEvent: async (callback) => {
      emit = callback;
      return () => {};
    },
    queue: queues,
    journal,
    telemetry,
    flushRunSync: async () => {},
    logRun: recoveryRun,
    logCrash: recoveryCrash,
    noteApplied: (candidate, urls, jobId) => noted.push({ candidate, urls, jobId }),
    now: Date.now,
    random: () => 0,
    uuid: () => `id-${++runs}`,
  });
  const notices: LaneNotice[] = [];
  runner.onLaneNotice((notice) => notices.push(notice));
  const sent: ApplyArgs[] = [];

  const deps: LaneRunnerDeps = {
    candidateGate: async (id) => ({ ok: true, candidate: id }),
    buildArgs: async (link, who) => {
      const id = `run-${sent.length + 1}-${link.split("/").pop()}`;
      return {
        args: { client_run_id: id, url: link, run_dir: `/runs/${id}`, profile_user_id: who },
        operatorUserId: "op",
        clientRunId: id,
        tovrenSkipReason: "not-tovren-candidate",
      };
    },
    applyUrl: (args) => {
      sent.push(args);
      const url = String(args.url);
      const n = calls.get(url) ?? 0;
      calls.set(url, n + 1);
      const steps = script[url] ?? [{ result_code: "APPLIED", submission_confirmed: true }];
      const step = steps[Math.min(n, steps.length - 1)];
      if (step === "crash") return Promise.reject(CRASH);
      if (step === "hang")
        return new Promise((resolve) => hanging.set(String(args.client_run_id), resolve as never));
      return new Promise((resolve) => setTimeout(() => resolve(step as ApplyResult), 10));
    },
    logRun: vi.fn(async () => true),
    logCrash: vi.fn(async () => true),
    telemetry,
    getExpectedRecruiterId: () => null,
    jitterMs: () => 5,
  };
  const queueUrls = async () => (await queues.getQueue(candidate)).map((entry) => entry.url);
  return {
    runner,
    deps,
    notices,
    sent,
    memory,
    queues,
    telemetry,
    recoveryCrash,
    recoveryRun,
    noted,
    store,
    queueUrls,
    emit: (payload: BridgeEventPayload) => emit(payload),
    cancel: (id: string) => hanging.get(id)?.({ result_code: "FAILED", halted_by: "cancelled" }),
    settle: (ms = 200) => vi.advanceTimersByTimeAsync(ms),
  };
}

const url = (word: string) => `https://jobs.example.com/acme/${word}`;
const APPLIED = { result_code: "APPLIED", submission_confirmed: true };
const FAILED = { result_code: "FAILED", reason: "form incomplete: a field" };
const DEFERRED = {
  result_code: "DEFERRED",
  reason: "posting-in-progress: busy",
  retry_after_ms: 10_000,
};

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "warn").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("a batch", () => {
  it("runs three postings in two lanes: applied, failed, and deferred then retried", async () => {
    const t = setup({ [url("fail")]: [FAILED], [url("defer")]: [DEFERRED, APPLIED] }, [
      url("ok"),
      url("fail"),
      url("defer"),
    ]);
    t.runner.setLaneCount(2);
    await t.runner.startBatch(t.deps, "c1");
    await t.settle(1_000);
    expect(t.notices).toContainEqual({
      type: "deferred",
      url: url("defer"),
      reason: "posting-in-progress: busy",
      parked: false,
    });
    expect(t.runner.getState().batch?.active).toBe(true);
    expect(await t.queueUrls()).toEqual([url("defer")]);

    await t.settle(129_000);
    expect(t.sent.map((args) => args.url)).toHaveLength(3);
    await t.settle(2_000);
    const state = t.runner.getState();
    expect(t.sent.map((args) => args.url)).toEqual([
      url("ok"),
      url("fail"),
      url("defer"),
      url("defer"),
    ]);
    expect(state.batch).toMatchObject({ active: false, failed: [] });
    expect(state.batch?.done.map((result) => result.result_code)).toEqual([
      "APPLIED",
      "FAILED",
      "APPLIED",
    ]);
    expect(state.recent.map((lane) => lane.status)).toEqual(["done", "failed", "failed", "done"]);
    expect(t.notices.at(-1)).toEqual({ type: "batch-finished" });
    expect(await t.queueUrls()).toEqual([]);
    expect(t.deps.logRun).toHaveBeenCalledTimes(3);
    expect(t.memory.saved(LANE_JOURNAL_KEY)).toEqual([]);
  });

  it("gives each lane only its own events, and ignores events of unknown runs", async () => {
    const t = setup({ [url("a")]: ["hang"], [url("b")]: ["hang"] }, [url("a"), url("b")]);
    t.runner.setLaneCount(2);
    await t.runner.startBatch(t.deps, "c1");
    await t.settle(100);
    const [a, b] = t.sent.map((args) => String(args.client_run_id));
    t.emit({ request_id: a!, event: "run_started", data: { run_dir: "/runs/a-started" } });
    t.emit({ request_id: b!, event: "agent_turn", data: { tool: "click" } });
    t.emit({ request_id: "nobody", event: "run_started", data: {} });
    t.emit(null as never);
    const lanes = t.runner.getState().lanes;
    expect(lanes[0]).toMatchObject({ status: "browsing", runDir: "/runs/a-started", toolCount: 0 });
    expect(lanes[1]).toMatchObject({ status: "starting", toolCount: 1 });
    expect(lanes[0]!.events.map((e) => e.name)).toEqual(["run_started"]);
    expect(lanes[1]!.events.map((e) => e.name)).toEqual(["agent_turn"]);

    t.runner.cancelLane(0, t.cancel);
    expect(t.runner.getState().lanes[0]?.status).toBe("cancelling");
    t.emit({ request_id: a!, event: "run_cancelled", data: {} });
    await t.settle(50);
    expect(t.runner.getState().recent[0]).toMatchObject({ url: url("a"), status: "cancelled" });
  });

  it("retries a transient failure once, then records it as done", async () => {
    const transient = {
      result_code: "FAILED",
      halted_by: "crash",
      reason: "candidate load: PGRST002 schema cache",
    };
    const t = setup({ [url("t")]: [transient] }, [url("t")]);
    await t.runner.startBatch(t.deps, "c1");
    await t.settle(1_000);
    expect(t.sent).toHaveLength(2);
    expect(t.runner.getState().batch).toMatchObject({ active: false, failed: [] });
    expect(t.runner.getState().batch?.done).toEqual([transient]);
  });

  it("stops on a rejected operator session and puts the posting back at the front", async () => {
    const t = setup(
      { [url("s")]: [{ result_code: "FAILED", reason: "operator-session-rejected: expired" }] },
      [url("s"), url("next")],
    );
    await t.runner.startBatch(t.deps, "c1");
    await t.settle(1_000);
    expect(t.sent.map((args) => args.url)).toEqual([url("s")]);
    expect(t.notices).toContainEqual({
      type: "stop",
      stop: "session-rejected-during-run",
      title: "Batch stopped",
    });
    expect(await t.queueUrls()).toEqual([url("s"), url("next")]);
    expect(t.runner.getState().batch?.active).toBe(false);
  });

  it("never requeues a run that may have submitted", async () => {
    const maybe = {
      result_code: "FAILED",
      reason: "submitted-unconfirmed: Sign in again to keep applying",
    };
    const t = setup({ [url("m")]: [maybe] }, [url("m")]);
    await t.runner.startBatch(t.deps, "c1");
    await t.settle(500);
    expect(t.notices).toContainEqual({
      type: "stop",
      stop: "session-rejected-during-run",
      title: "Batch stopped",
      notRequeued: true,
    });
    expect(await t.queueUrls()).toEqual([]);
  });

  it("parks a posting deferred three times, without keeping the batch alive", async () => {
    const t = setup({ [url("d")]: [DEFERRED] }, [url("d")]);
    await t.runner.startBatch(t.deps, "c1");
    await t.settle(400_000);
    await t.settle(400_000);
    expect(t.sent).toHaveLength(3);
    expect(
      t.notices.filter((n) => n.type === "deferred").map((n) => (n as { parked: boolean }).parked),
    ).toEqual([false, false, true]);
    expect(t.runner.getState().batch?.active).toBe(false);
    expect(await t.queueUrls()).toEqual([url("d")]);
  });

  it("ends a lane whose reply has the wrong shape and goes on with the next", async () => {
    const t = setup({ [url("odd")]: [null] }, [url("odd"), url("ok")]);
    await t.runner.startBatch(t.deps, "c1");
    await t.settle(1_000);
    expect(t.runner.getState().recent.map((lane) => [lane.url, lane.status])).toEqual([
      [url("ok"), "done"],
      [url("odd"), "failed"],
    ]);
    expect(t.runner.getState().batch?.active).toBe(false);
  });

  it("runs two postings of one Workday tenant one after the other, and drops a link already running", async () => {
    const wd = (n: number) => `https://acme.wd5.myworkdayjobs.com/ext/job/${n}`;
    const t = setup({ [wd(1)]: ["hang"], [url("x")]: ["hang"] }, [wd(1), wd(2), url("x")]);
    t.runner.setLaneCount(3);
    await t.runner.startBatch(t.deps, "c1");
    await t.settle(100);
    expect(t.runner.getState().lanes.map((lane) => lane?.url ?? null)).toEqual([
      wd(1),
      url("x"),
      null,
    ]);
    t.runner.setLaneCount(1);
    expect(t.runner.getState().laneCount).toBe(3);
    await t.queues.addToQueue("c1", [{ url: `${url("x")}/` }]);
    t.cancel(String(t.sent[0]!.client_run_id));
    await t.settle(200);
    expect(t.runner.getState().batch?.failed).toEqual([
      { url: `${url("x")}/`, error: "already running in another lane" },
    ]);
    expect(t.sent.map((args) => args.url)).toEqual([wd(1), url("x"), wd(2)]);
  });

  it("ends only when no fill step holds a posting, however the steps interleave", async () => {
    const t = setup({}, [url("first"), url("second")]);
    t.runner.setLaneCount(2);
    let checks = 0;
    let release!: () => void;
    // The fill step that took the second posting waits on its second check until the first
    // lane has ended and another fill step has found the queue empty.
    t.deps.candidateGate = async (id) => {
      checks += 1;
      if (checks === 4) await new Promise<void>((resolve) => (release = resolve));
      return { ok: true, candidate: id };
    };
    await t.runner.startBatch(t.deps, "c1");
    await t.settle(100);
    expect(checks).toBe(5);
    expect(t.runner.getState()).toMatchObject({ lanes: [null, null], batch: { active: true } });
    expect(t.notices).not.toContainEqual({ type: "batch-finished" });

    release();
    await t.settle(100);
    expect(t.sent.map((args) => args.url)).toEqual([url("first"), url("second")]);
    expect(t.runner.getState().batch).toMatchObject({ active: false, failed: [] });
    expect(t.runner.getState().batch?.done).toHaveLength(2);
    expect(t.notices.filter((n) => n.type === "batch-finished")).toHaveLength(1);
    expect(await t.queueUrls()).toEqual([]);
  });

  it("says a batch finished only once every run of it is recorded, whatever the timing", async () => {
    for (let jitter = 0; jitter <= 200; jitter += 10) {
      const t = setup({}, [url(`one-${jitter}`), url(`two-${jitter}`)]);
      // Slow journal writes and a candidate check that takes a while, as on a real disk and
      // with the backend's reads.
      const set = t.store.set.bind(t.store);
      t.store.set = async (key, value) => {
        if (key === LANE_JOURNAL_KEY) await new Promise((resolve) => setTimeout(resolve, 15));
        return set(key, value);
      };
      t.deps.candidateGate = async (id) => {
        await new Promise((resolve) => setTimeout(resolve, 20));
        return { ok: true, candidate: id };
      };
      t.deps.jitterMs = () => jitter;
      const recordedAtFinish: number[] = [];
      t.runner.onLaneNotice((notice) => {
        if (notice.type === "batch-finished")
          recordedAtFinish.push(t.runner.getState().batch?.done.length ?? -1);
      });
      t.runner.setLaneCount(2);
      const started = t.runner.startBatch(t.deps, "c1");
      await t.settle(2_000);
      await started;
      expect({ jitter, recordedAtFinish, sent: t.sent.length }).toEqual({
        jitter,
        recordedAtFinish: [2],
        sent: 2,
      });
    }
  });

  it("a batch started the moment another finished runs all of its postings", async () => {
    for (let jitter = 0; jitter <= 200; jitter += 10) {
      const t = setup({}, [url(`a-${jitter}`), url(`b-${jitter}`)]);
      const set = t.store.set.bind(t.store);
      t.store.set = async (key, value) => {
        await new Promise((resolve) => setTimeout(resolve, 7));
        return set(key, value);
      };
      t.deps.candidateGate = async (id) => {
        await new Promise((resolve) => setTimeout(resolve, 20));
        return { ok: true, candidate: id };
      };
      t.deps.jitterMs = () => jitter;
      let finished = 0;
      t.runner.onLaneNotice((notice) => {
        if (notice.type !== "batch-finished" || ++finished > 1) return;
        void t.queues
          .addToQueue("c1", [{ url: url(`c-${jitter}`) }, { url: url(`d-${jitter}`) }])
          .then(() => t.runner.startBatch(t.deps, "c1"));
      });
      t.runner.setLaneCount(2);
      void t.runner.startBatch(t.deps, "c1");
      await t.settle(3_000);
      expect({ jitter, finished, sent: t.sent.length }).toEqual({ jitter, finished: 2, sent: 4 });
      expect(t.runner.getState().batch?.done).toHaveLength(2);
    }
  });

  it("ends a lane whose worker reply was dropped with the host's message, and goes on", async () => {
    const dropped = "worker reply of 70 MiB was too long and was dropped";
    const t = setup({}, [url("big"), url("next")]);
    const apply = t.deps.applyUrl;
    t.deps.applyUrl = (args) => (args.url === url("big") ? Promise.reject(dropped) : apply(args));
    await t.runner.startBatch(t.deps, "c1");
    await t.settle(500);
    const state = t.runner.getState();
    expect(state.recent.map((lane) => [lane.url, lane.status, lane.error])).toEqual([
      [url("next"), "done", undefined],
      [url("big"), "failed", dropped],
    ]);
    expect(state).toMatchObject({ bridgeDown: false, batch: { active: false } });
    expect(state.batch?.failed).toEqual([{ url: url("big"), error: dropped }]);
    // The run may have submitted: it is recorded, never queued again.
    expect(await t.queueUrls()).toEqual([]);
    expect(t.deps.logCrash).toHaveBeenCalledTimes(1);
  });

  it("gives lanes that fail before their arguments ids of their own", async () => {
    const t = setup({}, [url("a"), url("b")]);
    t.runner.setLaneCount(2);
    t.deps.buildArgs = async () => Promise.reject(new Error("no data folder"));
    await t.runner.startBatch(t.deps, "c1");
    await t.settle(200);
    const ids = t.runner.getState().recent.map((lane) => lane.clientRunId);
    expect(ids).toHaveLength(2);
    expect(new Set(ids).size).toBe(2);
    expect(ids.every((id) => id !== "")).toBe(true);
  });
});

describe("cancelling a lane", () => {
  it("before its request is sent: the worker never hears of it, in every state of getting ready", async () => {
    const t = setup({}, [url("reporting"), url("building")]);
    t.runner.setLaneCount(2);
    const builds: (() => void)[] = [];
    const build = t.deps.buildArgs;
    t.deps.buildArgs = (...args) =>
      new Promise((resolve) => builds.push(() => resolve(build(...args))));
    let startReported!: () => void;
    vi.mocked(t.telemetry.start).mockImplementationOnce(
      () => new Promise<void>((resolve) => (startReported = resolve)),
    );
    const cancel = vi.fn();
    await t.runner.startBatch(t.deps, "c1");
    await t.settle(50);
    builds.shift()!();
    await t.settle(10);
    // Lane 1 waits for its start report, lane 2 for its arguments.
    expect(t.runner.getState().lanes.map((lane) => lane?.status)).toEqual(["starting", "starting"]);
    t.runner.cancelLane(0, cancel);
    t.runner.cancelLane(1, cancel);
    t.runner.stopBatch();
    expect(t.runner.getState().lanes.map((lane) => lane?.status)).toEqual([
      "cancelling",
      "cancelling",
    ]);
    startReported();
    builds.shift()!();
    await t.settle(100);

    expect(t.sent).toEqual([]);
    expect(cancel).not.toHaveBeenCalled();
    const state = t.runner.getState();
    expect(state.recent.map((lane) => [lane.url, lane.status]).sort()).toEqual([
      [url("building"), "cancelled"],
      [url("reporting"), "cancelled"],
    ]);
    expect(state.batch).toMatchObject({ active: false, failed: [] });
    expect(t.deps.logRun).not.toHaveBeenCalled();
    expect(t.telemetry.start).toHaveBeenCalledTimes(1);
    expect(t.telemetry.finish).toHaveBeenCalledWith(
      expect.objectContaining({ url: url("reporting") }),
      expect.objectContaining({ halted_by: "cancelled" }),
    );
    expect(await t.queueUrls()).toEqual([]);
    expect(t.memory.saved(LANE_JOURNAL_KEY)).toEqual([]);
  });

  it("after its request is sent: the worker is asked to cancel that run", async () => {
    const t = setup({ [url("h")]: ["hang"] }, [url("h")]);
    const cancel = vi.fn((id: string) => t.cancel(id));
    const run = t.runner.runSingle(t.deps, "c1");
    await t.settle(50);
    t.runner.cancelLane(0, cancel);
    await t.settle(50);
    await run;
    expect(cancel).toHaveBeenCalledWith(String(t.sent[0]!.client_run_id));
    expect(t.runner.getState().recent[0]?.status).toBe("cancelled");
  });
});

describe("a run that applied", () => {
  it("joins the candidate's applied postings the moment the worker answers", async () => {
    const unconfirmed = { result_code: "FAILED", reason: "submitted-unconfirmed: no page" };
    const t = setup(
      {
        [url("ok")]: [{ ...APPLIED, url: `${url("ok")}?from=worker` }],
        [url("maybe")]: [unconfirmed],
        [url("fail")]: [FAILED],
      },
      [url("ok"), url("maybe"), url("fail")],
    );
    await t.runner.startBatch(t.deps, "c1");
    await t.settle(1_000);
    expect(t.noted).toEqual([
      { candidate: "c1", urls: [url("ok"), url("ok"), `${url("ok")}?from=worker`] },
      { candidate: "c1", urls: [url("maybe"), url("maybe")] },
    ]);
  });
});

describe("consecutive AI outages", () => {
  it("stop the batch at the second in a row; any other result between them resets the count", async () => {
    const outage = { result_code: "FAILED", reason: "LLM error: 503 upstream" };
    const limit = {
      result_code: "FAILED",
      reason: "employer-limit: Acme refused; blocked until 2026-03-01",
    };
    const t = setup(
      {
        [url("o1")]: [outage],
        [url("lim")]: [limit],
        [url("o2")]: [outage],
        [url("o3")]: [outage],
      },
      [url("o1"), url("lim"), url("o2"), url("o3"), url("next")],
    );
    await t.runner.startBatch(t.deps, "c1");
    await t.settle(2_000);
    expect(t.sent.map((args) => args.url)).toEqual([url("o1"), url("lim"), url("o2"), url("o3")]);
    expect(t.notices).toContainEqual({
      type: "employer-limit",
      candidateUserId: "c1",
      url: url("lim"),
      reason: limit.reason,
    });
    expect(t.notices).toContainEqual({
      type: "stop",
      stop: "ai-service-unavailable",
      title: "Batch stopped",
    });
    expect(await t.queueUrls()).toEqual([url("o3"), url("next")]);
  });
});

describe("a worker crash", () => {
  it("gives one notice for three busy lanes, three crashed lanes and their entries back at the front", async () => {
    const t = setup({}, [url("a"), url("b"), url("c"), url("d")]);
    const pending: ((reason: string) => void)[] = [];
    t.deps.applyUrl = () => new Promise((_resolve, reject) => pending.push(reject));
    t.runner.setLaneCount(3);
    await t.runner.startBatch(t.deps, "c1");
    await t.settle(100);
    expect(pending).toHaveLength(3);
    for (const reject of pending) reject(CRASH);
    await t.settle(100);
    const state = t.runner.getState();
    expect(t.notices.filter((n) => n.type === "bridge-crash")).toEqual([
      { type: "bridge-crash", interrupted: 3 },
    ]);
    expect(state.recent.map((lane) => lane.status)).toEqual(["crashed", "crashed", "crashed"]);
    expect(state).toMatchObject({ bridgeDown: true, batch: { active: false } });
    expect((await t.queueUrls()).sort()).toEqual([url("a"), url("b"), url("c"), url("d")]);
    expect(t.deps.logCrash).toHaveBeenCalledTimes(3);
    t.runner.clearBridgeDown();
    expect(t.runner.getState().bridgeDown).toBe(false);
  });
});

describe("single runs and restarts", () => {
  it("puts a profile block back and stops the run", async () => {
    const t = setup(
      { [url("p")]: [{ result_code: "FAILED", reason: "profile-incomplete: phone" }] },
      [url("p")],
    );
    const run = t.runner.runSingle(t.deps, "c1");
    await t.settle(100);
    await run;
    expect(t.notices).toContainEqual({
      type: "stop",
      stop: "profile-blocked-during-run",
      title: "Run stopped",
    });
    expect(await t.queueUrls()).toEqual([url("p")]);
  });

  it("reports a finished single run", async () => {
    const t = setup({}, [url("ok")]);
    const run = t.runner.runSingle(t.deps, "c1");
    await t.settle(100);
    await run;
    expect(t.notices).toContainEqual({
      type: "single-done",
      result: APPLIED,
      skipReason: "not-tovren-candidate",
    });
  });

  it("settles what a cut-off page left: unsent and deferred entries back in front, answered runs recorded with their answer, the rest as crashed", async () => {
    const t = setup({}, [url("waiting")]);
    const sent = (word: string) => ({
      args: { client_run_id: `r-${word}`, url: url(word), profile_user_id: "c1" },
      operatorUserId: "op",
    });
    t.memory.put(LANE_JOURNAL_KEY, [
      { id: "j1", entry: { url: url("taken"), candidateUserId: "c1" } },
      {
        id: "j2",
        entry: { url: url("sent"), candidateUserId: "c1", jobId: "job-2" },
        sent: sent("sent"),
      },
      {
        id: "j3",
        entry: { url: url("applied"), candidateUserId: "c1" },
        sent: sent("applied"),
        answered: { result: APPLIED, extras: { documents: { resumeDocumentId: "d" } } },
      },
      {
        id: "j4",
        entry: { url: url("deferred"), candidateUserId: "c1" },
        sent: sent("deferred"),
        answered: { result: DEFERRED, extras: {} },
      },
      { junk: true },
    ]);
    await t.runner.recoverInterrupted();
    expect(await t.queueUrls()).toEqual([url("deferred"), url("taken"), url("waiting")]);
    expect(t.recoveryCrash).toHaveBeenCalledTimes(1);
    expect(t.recoveryCrash).toHaveBeenCalledWith(sent("sent").args, "op", "job-2");
    expect(t.recoveryRun).toHaveBeenCalledTimes(1);
    expect(t.recoveryRun).toHaveBeenCalledWith(
      sent("applied").args,
      APPLIED,
      "op",
      { documents: { resumeDocumentId: "d" } },
      undefined,
    );
    expect(t.noted).toEqual([{ candidate: "c1", urls: [url("applied"), url("applied")] }]);
    expect(t.memory.saved(LANE_JOURNAL_KEY)).toEqual([]);
    await t.runner.recoverInterrupted();
    expect(t.recoveryCrash).toHaveBeenCalledTimes(1);
  });

  it("notes the worker's answer before anything else, and keeps no session in the journal", async () => {
    const t = setup({}, [url("a")]);
    const build = t.deps.buildArgs;
    t.deps.buildArgs = async (...args) => {
      const built = await build(...args);
      return { ...built, args: { ...built.args, supabase: { access_token: "secret-token" } } };
    };
    let logged!: (stored: boolean) => void;
    t.deps.logRun = vi.fn(() => new Promise<boolean>((resolve) => (logged = resolve)));
    const run = t.runner.runSingle(t.deps, "c1");
    await t.settle(50);
    const [record] = t.memory.saved(LANE_JOURNAL_KEY) as LaneJournalRecord[];
    expect(record?.answered).toEqual({ result: APPLIED, extras: {} });
    expect(JSON.stringify(record)).not.toContain("secret-token");

    // A page that starts over the same settings now records the answer, not a crash.
    const logRun = vi.fn(async () => true);
    const logCrash = vi.fn(async () => true);
    await createLaneJournal(t.store).recover({ putBack: async () => {}, logRun, logCrash });
    expect(logRun).toHaveBeenCalledWith(record!.sent!.args, APPLIED, "op", {}, undefined);
    expect(logCrash).not.toHaveBeenCalled();
    logged(true);
    await run;
  });

  it("keeps a lane's entry in the journal until its request is sent", async () => {
    const t = setup({}, [url("a")]);
    let release!: () => void;
    const build = t.deps.buildArgs;
    t.deps.buildArgs = (...args) =>
      new Promise((resolve) => (release = () => resolve(build(...args))));
    const run = t.runner.runSingle(t.deps, "c1");
    await t.settle(10);
    expect(await t.queueUrls()).toEqual([]);
    expect(t.memory.saved(LANE_JOURNAL_KEY)).toEqual([
      { id: "id-1", entry: { url: url("a"), candidateUserId: "c1" } },
    ]);
    release();
    await t.settle(100);
    await run;
    expect(t.memory.saved(LANE_JOURNAL_KEY)).toEqual([]);
  });
});

describe("the end of an account's work", () => {
  it("cancels running lanes, waits for their records, then forgets the batch, the finished lanes and the crash mark", async () => {
    const t = setup({ [url("slow")]: ["hang"], [url("crash")]: ["crash", APPLIED] }, [
      url("crash"),
      url("ok"),
      url("slow"),
      url("later"),
    ]);
    await t.runner.startBatch(t.deps, "c1");
    await t.settle(1_000);
    expect(t.runner.getState().bridgeDown).toBe(true);
    await t.runner.startBatch(t.deps, "c1");
    await t.settle(1_000);
    expect(t.runner.getState().lanes[0]?.url).toBe(url("slow"));
    expect(t.runner.getState().recent.length).toBeGreaterThan(0);

    const cancel = vi.fn((id: string) => t.cancel(id));
    let ended = false;
    const ending = t.runner.endAccount(cancel).then(() => (ended = true));
    await t.settle(1_000);
    await ending;
    expect(ended).toBe(true);
    expect(cancel).toHaveBeenCalledOnce();
    // The cancelled run was recorded for the account that started it before anything was dropped.
    expect(t.deps.logRun).toHaveBeenCalledWith(
      expect.objectContaining({ url: url("slow") }),
      expect.objectContaining({ halted_by: "cancelled" }),
      "op",
      expect.anything(),
      undefined,
    );
    const state = t.runner.getState();
    expect(state).toMatchObject({ batch: null, recent: [], bridgeDown: false });
    expect(state.lanes.every((lane) => lane === null)).toBe(true);
    // What was never taken stays in the candidate's queue; no new lane starts afterwards.
    await t.settle(10_000);
    expect(await t.queueUrls()).toContain(url("later"));
    expect(t.sent.map((args) => args.url)).not.toContain(url("later"));
  });
});
