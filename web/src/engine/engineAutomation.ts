// A handle on the application engine for the desktop tests and the lanes benchmark, which
// drive the real program through WebDriver. It is installed only while a WebDriver session
// controls the window (navigator.webdriver), so people using the program never get it.

import { backendClient } from "../shell/backendClient";
import { addToQueue, clearQueue, getQueue } from "../runs/queue/applyQueue";
import { buildApplyArgs, type ApplyArgsResolvers } from "./applyArgs";
import { parseBridgeEvent } from "./bridgeEvents";
import { foldLaneEvent } from "./laneFold";
import { laneRunner } from "./laneRunner";
import { newLane } from "./laneTypes";
import type { LaneNotice, LaneRunnerDeps } from "./laneRunnerTypes";
import { applyToPosting, requestWorker } from "./nativeBridge";
import { logCrash, logRun } from "../runs/records/runSync";
import { runTelemetry, type RunTelemetry } from "../runs/records/runTelemetry";

const resolvers: ApplyArgsResolvers = {
  showCost: false,
  resolveCandidatePartner: async () => ({ kind: "none" }),
  resolveExternalId: async () => null,
  resolveCostInNotes: async () => false,
  resolveStaffingConnection: async () => null,
  staffingAuth: () => backendClient.auth,
};

/** Time spent in each step of the runs, for the benchmark: step name to milliseconds. */
export type StepTimes = Record<string, number[]>;

function timed<A extends unknown[], R>(
  times: StepTimes | undefined,
  step: string,
  call: (...args: A) => Promise<R>,
) {
  if (!times) return call;
  return async (...args: A): Promise<R> => {
    const started = performance.now();
    try {
      return await call(...args);
    } finally {
      (times[step] ??= []).push(performance.now() - started);
    }
  };
}

function timedTelemetry(times: StepTimes | undefined): RunTelemetry {
  return {
    start: timed(times, "telemetry start", (args) => runTelemetry.start(args)),
    event: (args, payload) => {
      const started = performance.now();
      const reported = runTelemetry.event(args, payload);
      if (times)
        (times["telemetry event, in the dispatch"] ??= []).push(performance.now() - started);
      return reported;
    },
    heartbeat: (args) => runTelemetry.heartbeat(args),
    finish: timed(times, "telemetry finish", (args, result) => runTelemetry.finish(args, result)),
    crash: (args, error) => runTelemetry.crash(args, error),
    flush: () => runTelemetry.flush(),
  };
}

/** How a test shapes the runs: the gate's own time, and held argument building. */
export interface AutomationKnobs {
  /** The candidate check takes this long, as the queue page's reads of the backend do. */
  gateDelayMs?: number;
  /** Argument building waits for this, so a lane stays getting ready. */
  buildsHeld?: () => Promise<void>;
  /** Every request sent to the worker, by its posting link. */
  sent?: string[];
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Runs for the given candidate, with the program's own argument building and run records. */
export const automationDeps = (
  times?: StepTimes,
  jitterMs?: number,
  knobs: AutomationKnobs = {},
): LaneRunnerDeps => ({
  ...(jitterMs === undefined ? {} : { jitterMs: () => jitterMs }),
  candidateGate: async (candidate) => {
    if (knobs.gateDelayMs) await pause(knobs.gateDelayMs);
    return { ok: true, candidate };
  },
  buildArgs: timed(times, "build arguments", async (link, candidate, expected, lane, jobId) => {
    await knobs.buildsHeld?.();
    return buildApplyArgs(link, candidate, expected, resolvers, lane, jobId);
  }),
  applyUrl: timed(times, "worker apply", (args) => {
    knobs.sent?.push(String(args.url));
    return applyToPosting(args);
  }),
  logRun: timed(times, "run row", (args, result, operator, extras, jobId) =>
    logRun(args, result, operator, extras, jobId),
  ),
  telemetry: timedTelemetry(times),
  logCrash: (args, operator, jobId) => logCrash(args, operator, jobId),
  getExpectedRecruiterId: () => null,
});

export function installEngineAutomation(win: Window = window): void {
  if (win.navigator.webdriver !== true) return;
  const notices: LaneNotice[] = [];
  const stepTimes: StepTimes = {};
  const sent: string[] = [];
  let held: { promise: Promise<void>; release: () => void } | null = null;
  const knobs = (gateDelayMs?: number): AutomationKnobs => ({
    gateDelayMs,
    sent,
    buildsHeld: () => held?.promise ?? Promise.resolve(),
  });
  laneRunner.onLaneNotice((notice) => notices.push(notice));
  (win as unknown as { __pelbrookEngine: unknown }).__pelbrookEngine = {
    notices,
    signedInUser: async () => (await backendClient.auth.getSession()).data.session?.user.id ?? null,
    queue: async (candidate: string) => (await getQueue(candidate)).map((entry) => entry.url),
    add: (candidate: string, urls: string[]) =>
      addToQueue(
        candidate,
        urls.map((url) => ({ url })),
      ),
    clear: (candidate: string) => clearQueue(candidate),
    setLaneCount: (count: number) => laneRunner.setLaneCount(count, 30),
    stepTimes,
    /** `jitterMs` replaces the 2 to 4 s between lane starts (the benchmark measures the runner). */
    startBatch: (candidate: string, jitterMs?: number, gateDelayMs?: number) => {
      void laneRunner.startBatch(
        automationDeps(stepTimes, jitterMs, knobs(gateDelayMs)),
        candidate,
      );
    },
    /** Queues the links, runs one batch over them and answers how it ended. */
    runBatch: async (candidate: string, urls: string[], jitterMs: number, gateDelayMs: number) => {
      await addToQueue(
        candidate,
        urls.map((url) => ({ url })),
      );
      const finished = new Promise<void>((resolve) => {
        const stop = laneRunner.onLaneNotice((notice) => {
          if (notice.type !== "batch-finished") return;
          stop();
          resolve();
        });
      });
      await laneRunner.startBatch(
        automationDeps(stepTimes, jitterMs, knobs(gateDelayMs)),
        candidate,
      );
      await finished;
      const batch = laneRunner.getState().batch;
      return {
        done: batch?.done.length ?? 0,
        failed: batch?.failed ?? [],
        queued: (await getQueue(candidate)).map((entry) => entry.url),
      };
    },
    /** Requests sent to the worker through this handle, by posting link. */
    sent,
    holdBuilds: () => {
      let release = () => {};
      const promise = new Promise<void>((resolve) => (release = resolve));
      held = { promise, release };
    },
    releaseBuilds: () => {
      held?.release();
      held = null;
    },
    /** Microseconds per event of folding these payloads into a lane, best of `rounds`. */
    foldCost: (payloads: unknown[], rounds = 20) => {
      let best = Number.POSITIVE_INFINITY;
      for (let round = 0; round < rounds; round += 1) {
        let lane = newLane({ laneId: 0, url: "", candidateId: "", startedAt: 0 });
        const started = performance.now();
        for (const payload of payloads) {
          parseBridgeEvent(payload);
          lane = foldLaneEvent(lane, payload);
        }
        best = Math.min(best, performance.now() - started);
      }
      return (best * 1000) / Math.max(1, payloads.length);
    },
    state: () => laneRunner.getState(),
    /** The worker sends this many events under one request; the bridge's own pace. */
    echoEvents: (count: number) => requestWorker("echo_events", { count }),
  };
}
