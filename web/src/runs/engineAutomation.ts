// A handle on the application engine for the desktop tests and the lanes benchmark, which
// drive the real program through WebDriver. It is installed only while a WebDriver session
// controls the window (navigator.webdriver), so people using the program never get it.

import { backendClient } from "../shell/backendClient";
import { addToQueue, getQueue } from "./applyQueue";
import { buildApplyArgs, type ApplyArgsResolvers } from "./applyArgs";
import { laneRunner } from "./laneRunner";
import type { LaneNotice, LaneRunnerDeps } from "./laneRunnerTypes";
import { applyToPosting, requestWorker } from "./nativeBridge";
import { logCrash, logRun } from "./runSync";

const resolvers: ApplyArgsResolvers = {
  showCost: false,
  resolveCandidatePartner: async () => ({ kind: "none" }),
  resolveExternalId: async () => null,
  resolveCostInNotes: async () => false,
  resolveStaffingConnection: async () => null,
  staffingAuth: () => backendClient.auth,
};

/** Runs for the given candidate, with the program's own argument building and run records. */
export const automationDeps = (): LaneRunnerDeps => ({
  candidateGate: async (candidate) => ({ ok: true, candidate }),
  buildArgs: (link, candidate, expected, lane, jobId) =>
    buildApplyArgs(link, candidate, expected, resolvers, lane, jobId),
  applyUrl: applyToPosting,
  logRun: (args, result, operator, extras, jobId) => logRun(args, result, operator, extras, jobId),
  logCrash: (args, operator, jobId) => logCrash(args, operator, jobId),
  getExpectedRecruiterId: () => null,
});

export function installEngineAutomation(win: Window = window): void {
  if (win.navigator.webdriver !== true) return;
  const notices: LaneNotice[] = [];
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
    startBatch: (candidate: string) => {
      void laneRunner.startBatch(automationDeps(), candidate);
    },
    state: () => laneRunner.getState(),
    /** The worker sends this many events under one request; the bridge's own pace. */
    echoEvents: (count: number) => requestWorker("echo_events", { count }),
  };
}
