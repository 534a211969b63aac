// A handle on the application engine for the desktop tests and the lanes benchmark, which
// drive the real program through WebDriver. It is installed only while a WebDriver session
// controls the window (navigator.webdriver), so people using the program never get it.

import { backendClient } from "../shell/backendClient";
import { addToQueue, getQueue } from "./applyQueue";
import { buildApplyArgs, type ApplyArgsResolvers } from "./applyArgs";
import { parseBridgeEvent } from "./bridgeEvents";
import { foldLaneEvent } from "./laneFold";
import { laneRunner } from "./laneRunner";
import { newLane } from "./laneTypes";
import type { LaneNotice, LaneRunnerDeps } from "./laneRunnerTypes";
import { applyToPosting, requestWorker } from "./nativeBridge";
import { logCrash, logRun } from "./runSync";
import { runTelemetry, type RunTelemetry } from "./runTelemetry";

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

/** Runs for the given candidate, with the program's own argument building and run records. */
export const automationDeps = (times?: StepTimes, jitterMs?: number): LaneRunnerDeps => ({
  ...(jitterMs === undefined ? {} : { jitterMs: () => jitterMs }),
  candidateGate: async (candidate) => ({ ok: true, candidate }),
  buildArgs: timed(times, "build arguments", (link, candidate, expected, lane, jobId) =>
    buildApplyArgs(link, candidate, expected, resolvers, lane, jobId),
  ),
  applyUrl: timed(times, "worker apply", applyToPosting),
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
    setLaneCount: (count: number) => laneRunner.setLaneCount(count, 30),
    stepTimes,
    /** `jitterMs` replaces the 2 to 4 s between lane starts (the benchmark measures the runner). */
    startBatch: (candidate: string, jitterMs?: number) => {
      void laneRunner.startBatch(automationDeps(stepTimes, jitterMs), candidate);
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
