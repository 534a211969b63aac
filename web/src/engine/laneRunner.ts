// Runs applications on this computer in parallel lanes: one worker "apply" request per lane,
// filled from the candidate's queue during a batch, or one single run. It applies the rules for
// deferred, transient and stopping results, handles a worker that dies, routes worker events to
// their lanes and tells the queue page what happened through notices. One runner per page.

import { noteApplied } from "../board/appliedSet";
import { isPlainObject } from "../shell/preferences";
import { applyQueues } from "../runs/queue/applyQueue";
import type { ApplyArgsBuild } from "./applyArgs";
import type { ApplyArgs, ApplyResult, BridgeEventPayload } from "./bridgeTypes";
import { parseBridgeEvent } from "./bridgeEvents";
import { canonicalPostingUrl } from "../runs/queue/canonicalPostingUrl";
import { clampLaneCount } from "./clampLaneCount";
import { foldLaneEvent, laneStatusFromResult } from "./laneFold";
import { createLaneJournal, type LaneJournal } from "./laneJournal";
import { clampLaneLimit } from "./laneLimit";
import {
  AI_OUTAGES_TO_STOP,
  DEFERRALS_TO_PARK,
  RETRY_ERRORS,
  accountStopOf,
  countsAsApplied,
  deferralWaitMs,
  isAiOutageFailure,
  isEmployerLimitFailure,
  isFailed,
  isProfileBlock,
  mayHaveSubmitted,
  stopForKind,
  tenantKey,
  transientKind,
  type StopCode,
} from "./laneRunnerRules";
import type {
  BatchState,
  GateAnswer,
  LaneNotice,
  LaneRunResult,
  LaneRunnerDeps,
  LaneRunnerState,
  RecordRun,
} from "./laneRunnerTypes";
import { isFinishedStatus, newLane, type LaneState } from "./laneTypes";
import { failureText, onBridgeEvent } from "./nativeBridge";
import type { QueueEntry } from "../runs/queue/queueRecords";
import { accountStopKind } from "./reasonMarkers";
import type { RunExtras } from "../runs/records/runRow";
import { logCrash, logRun, flushRunSyncOutbox } from "../runs/records/runSync";
import { runTelemetry, type RunTelemetry } from "../runs/records/runTelemetry";

export const SIDE_CALL_LIMIT_MS = 15_000;
export const HEARTBEAT_MS = 30_000;
export const RECENT_PER_CANDIDATE = 50;

export interface LaneRunnerEnv {
  onBridgeEvent(callback: (payload: BridgeEventPayload) => void): Promise<() => void>;
  queue: {
    takeNext(
      candidate: string,
      accept: (entry: QueueEntry) => boolean,
      beforeWrite?: (entry: QueueEntry) => Promise<void>,
    ): Promise<QueueEntry | undefined>;
    putBack(entry: QueueEntry): Promise<void>;
    addToQueue(
      candidate: string,
      items: { url: string; jobId?: string; employerLimitOverride?: boolean }[],
    ): Promise<number>;
  };
  journal: LaneJournal;
  telemetry: RunTelemetry;
  flushRunSync(): Promise<void>;
  /** Records a run the worker answered before the page went away. */
  logRun: RecordRun;
  /** Records a run whose request was sent, and not answered, before the page went away. */
  logCrash(args: ApplyArgs, operatorUserId: string, jobId: string | undefined): Promise<unknown>;
  /** Tells every page that reads the candidate's applied postings about these links at once. */
  noteApplied(candidate: string, urls: string[], jobId: string | undefined): void;
  now(): number;
  random(): number;
  uuid(): string;
}

/** What a cancel needs to know of a busy lane: whether one was asked for, and the run sent. */
interface LaneControl {
  cancelled: boolean;
  sentRunId?: string;
}

/** The worker's answer for a lane cancelled before its request was sent. */
export const NOT_SENT_REASON = "cancelled before the request was sent";

interface RunRecord {
  args: ApplyArgs;
  telemetry: RunTelemetry;
  staffing?: { connector?: unknown; label?: unknown };
}

const copyState = (state: LaneRunnerState): LaneRunnerState => ({
  ...state,
  lanes: [...state.lanes],
  recent: [...state.recent],
  batch: state.batch && {
    ...state.batch,
    done: [...state.batch.done],
    failed: [...state.batch.failed],
  },
});

/** The lane's persisted document ids and selected projects, each only when present. */
const extrasOf = (lane: LaneState | null | undefined): RunExtras => ({
  ...(lane?.docs.persisted ? { documents: lane.docs.persisted } : {}),
  ...(lane?.docs.stages?.projects ? { projects: lane.docs.stages.projects } : {}),
});

const reasonOf = (result: ApplyResult): string =>
  typeof result.reason === "string" ? result.reason : "";

/** Waits for a side call at most 15 s; its failure or time-out never fails the run. */
function capped<T>(call: () => Promise<T> | T): Promise<T | undefined> {
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(undefined), SIDE_CALL_LIMIT_MS);
    Promise.resolve()
      .then(call)
      .then(
        (value) => resolve(value),
        () => resolve(undefined),
      )
      .finally(() => clearTimeout(timer));
  });
}

const quiet = (call: () => Promise<unknown> | unknown) => {
  try {
    void Promise.resolve(call()).catch(() => undefined);
  } catch {
    // A report that cannot even start never stops a run.
  }
};

export function createLaneRunner(env: LaneRunnerEnv) {
  let state: LaneRunnerState = {
    laneCount: 1,
    lanes: [null],
    recent: [],
    batch: null,
    bridgeDown: false,
  };
  let published: LaneRunnerState = copyState(state);
  const stateListeners = new Set<(state: LaneRunnerState) => void>();
  const noticeListeners = new Set<(notice: LaneNotice) => void>();

  const runIndex = new Map<string, number>();
  const runRecords = new Map<string, RunRecord>();
  const runningLinks = new Set<string>();
  const controls = new Map<number, LaneControl>();
  // Entries a step has taken from the queue and neither started nor put back yet: while one is
  // held, the batch is not over even when the queue looks empty and no lane is busy.
  let holding = 0;
  // Lane runs whose result is not recorded yet: a lane frees its slot before its result reaches
  // the batch, and the batch is not over until it has.
  let unrecorded = 0;
  const retryCounts = new Map<string, number>();
  const deferrals = new Map<string, number>();
  const notBefore = new Map<string, number>();
  let wakeTimer: ReturnType<typeof setTimeout> | undefined;
  let pumpTimer: ReturnType<typeof setTimeout> | undefined;
  let aiOutages = 0;
  let crashNoticeArmed = true;
  let subscribed: Promise<void> | undefined;
  let recovered: Promise<void> | undefined;

  // The copy screens read is made when one is asked for, not on every worker event.
  let stale = false;
  function publish() {
    stale = true;
    for (const listener of stateListeners) listener(snapshot());
  }
  function snapshot(): LaneRunnerState {
    if (stale) {
      published = copyState(state);
      stale = false;
    }
    return published;
  }
  function notify(notice: LaneNotice) {
    for (const listener of noticeListeners) {
      try {
        listener(notice);
      } catch (error) {
        console.warn("[queue] a notice listener failed", error);
      }
    }
  }

  const isBusy = () => state.lanes.some((lane) => lane !== null);
  const settled = () => !isBusy() && holding === 0 && unrecorded === 0;
  const occupied = () => state.lanes.filter((lane) => lane !== null).length;
  const setLane = (slot: number, update: (lane: LaneState) => LaneState) => {
    const lane = state.lanes[slot];
    if (lane) state.lanes[slot] = update(lane);
  };

  function tenantBusy(entry: QueueEntry): boolean {
    const key = tenantKey(entry.candidateUserId, entry.url);
    return (
      key !== undefined &&
      state.lanes.some((lane) => lane !== null && tenantKey(lane.candidateId, lane.url) === key)
    );
  }

  function eligible(entry: QueueEntry): boolean {
    const wait = notBefore.get(canonicalPostingUrl(entry.url));
    return !tenantBusy(entry) && !(wait !== undefined && wait > env.now());
  }

  // --- worker events -------------------------------------------------------------------------

  function handleEvent(payload: BridgeEventPayload) {
    try {
      const parsed = parseBridgeEvent(payload);
      const id = isPlainObject(payload) ? String(payload.request_id ?? "") : "";
      const record = runRecords.get(id);
      if (parsed.kind === "connector_insert_failed") {
        const staffing = record?.staffing;
        notify({
          type: "connector-failed",
          connector: parsed.connector,
          ...(staffing?.connector === parsed.connector && typeof staffing.label === "string"
            ? { label: staffing.label }
            : {}),
          ...(parsed.error_code ? { error_code: parsed.error_code } : {}),
        });
      }
      const slot = runIndex.get(id);
      if (slot === undefined || !record) return;
      quiet(() => record.telemetry.event(record.args, payload));
      const lane = state.lanes[slot];
      if (!lane) return;
      const connector =
        typeof record.staffing?.connector === "string" ? record.staffing.connector : undefined;
      state.lanes[slot] = foldLaneEvent(
        connector ? { ...lane, partnerConnector: connector } : lane,
        payload,
      );
      publish();
    } catch (error) {
      console.warn("[queue] a worker event could not be read", error);
    }
  }

  function ensureSubscribed(): Promise<void> {
    subscribed ??= env.onBridgeEvent(handleEvent).then(
      () => undefined,
      (error) => {
        subscribed = undefined;
        console.warn("[queue] could not follow worker events", error);
      },
    );
    return subscribed;
  }

  /** Marks the run's posting as applied to for every page at once, when its result says so. */
  function noteWhenApplied(args: ApplyArgs, result: ApplyResult, entry: QueueEntry) {
    try {
      if (!countsAsApplied(args, result)) return;
      const urls = [entry.url, args.url, result.url].filter(
        (url): url is string => typeof url === "string" && url !== "",
      );
      env.noteApplied(entry.candidateUserId, urls, entry.jobId);
    } catch (error) {
      console.warn("[queue] could not note an applied posting", error);
    }
  }

  /** Once per page: settles the lanes an earlier page left behind. */
  function recoverInterrupted(): Promise<void> {
    recovered ??= env.journal
      .recover({
        putBack: env.queue.putBack,
        logCrash: env.logCrash,
        logRun: (args, result, operator, extras, jobId) => {
          const candidate = typeof args.profile_user_id === "string" ? args.profile_user_id : "";
          noteWhenApplied(args, result, {
            url: String(args.url ?? ""),
            candidateUserId: candidate,
            jobId,
          });
          return env.logRun(args, result, operator, extras, jobId);
        },
      })
      .then(() => undefined)
      .catch((error) => console.warn("[queue] could not settle interrupted lanes", error));
    return recovered;
  }

  // --- queue access --------------------------------------------------------------------------

  const unshiftOf = (deps: LaneRunnerDeps) => deps.unshift ?? env.queue.putBack;
  const appendOf = (deps: LaneRunnerDeps) =>
    deps.append ??
    ((entry: QueueEntry) =>
      env.queue.addToQueue(entry.candidateUserId, [
        { url: entry.url, jobId: entry.jobId, employerLimitOverride: entry.employerLimitOverride },
      ]));

  interface Taken {
    entry: QueueEntry;
    journalId: string;
  }

  /** The step that took the entry lets go of it: it started its lane, or it gave it back. */
  const release = () => {
    holding = Math.max(0, holding - 1);
  };

  async function putBackTaken(deps: LaneRunnerDeps, taken: Taken) {
    try {
      await unshiftOf(deps)(taken.entry);
      await env.journal.done(taken.journalId);
    } finally {
      release();
    }
  }

  /** Pops the first eligible entry; "failed" when it belonged to another candidate. */
  async function nextEntry(
    deps: LaneRunnerDeps,
    candidate: string,
    title: "Batch stopped" | "Run stopped",
  ): Promise<Taken | undefined | "failed"> {
    const journalId = env.uuid();
    let entry: QueueEntry | undefined;
    // Held from before the take, so no other step sees the queue empty while this one has it.
    holding += 1;
    try {
      if (deps.popQueue) {
        entry = await deps.popQueue(candidate, eligible);
        if (entry) await env.journal.taken(journalId, entry);
      } else {
        entry = await env.queue.takeNext(candidate, eligible, (taken) =>
          env.journal.taken(journalId, taken),
        );
      }
    } finally {
      if (!entry) release();
    }
    if (!entry) return undefined;
    const taken = { entry, journalId };
    if (entry.candidateUserId !== candidate) {
      await putBackTaken(deps, taken);
      notify({ type: "stop", stop: "switched", title });
      return "failed";
    }
    return taken;
  }

  async function gate(deps: LaneRunnerDeps, candidate: string): Promise<GateAnswer> {
    try {
      return await deps.candidateGate(candidate);
    } catch (error) {
      console.warn("[queue] the candidate check failed", error);
      return { ok: false, stop: "no-candidate" };
    }
  }

  // --- batches -------------------------------------------------------------------------------

  function finishBatch() {
    const batch = state.batch;
    if (!batch?.active) return;
    deferrals.clear();
    notBefore.clear();
    clearTimeout(wakeTimer);
    wakeTimer = undefined;
    batch.active = false;
    batch.stopping = false;
    clearTimeout(pumpTimer);
    pumpTimer = undefined;
    publish();
    notify({ type: "batch-finished" });
  }

  const finishWhenIdle = () => (settled() ? finishBatch() : publish());

  function schedulePump(deps: LaneRunnerDeps, delay: number) {
    if (pumpTimer !== undefined) return;
    pumpTimer = setTimeout(() => {
      pumpTimer = undefined;
      void fillLanes(deps);
    }, delay);
  }

  const current = (batch: BatchState) => state.batch === batch && batch.active && !batch.stopping;

  async function fillLanes(deps: LaneRunnerDeps): Promise<void> {
    try {
      await pump(deps);
    } catch (error) {
      console.warn("[queue] the batch could not start a lane", error);
    }
  }

  async function pump(deps: LaneRunnerDeps): Promise<void> {
    const batch = state.batch;
    if (!batch?.active) return;
    if (batch.stopping) return void (settled() && finishBatch());
    if (!state.lanes.includes(null)) return;

    const first = await gate(deps, batch.startCandidate);
    // The batch may have ended, or another begun, while the check ran: this step is then not
    // the one to take an entry.
    if (first.ok && !current(batch)) {
      if (state.batch === batch && batch.active && settled()) finishBatch();
      return;
    }
    if (!first.ok) {
      if (current(batch)) notify({ type: "stop", stop: first.stop, title: "Batch stopped" });
      if (state.batch === batch && batch.active) {
        batch.stopping = true;
        finishWhenIdle();
      }
      return;
    }

    let taken = await nextEntry(deps, first.candidate, "Batch stopped");
    for (;;) {
      if (taken === "failed") {
        batch.stopping = true;
        return finishWhenIdle();
      }
      if (!taken || !runningLinks.has(canonicalPostingUrl(taken.entry.url))) break;
      batch.failed.push({ url: taken.entry.url, error: "already running in another lane" });
      const dropped = taken;
      // The next entry is held before this one is let go, so the batch never looks drained.
      taken = await nextEntry(deps, first.candidate, "Batch stopped");
      release();
      await env.journal.done(dropped.journalId);
    }

    if (!taken) {
      const now = env.now();
      const waits = [...notBefore.values()].filter((time) => Number.isFinite(time) && time > now);
      if (waits.length > 0) {
        clearTimeout(wakeTimer);
        wakeTimer = setTimeout(
          () => {
            wakeTimer = undefined;
            schedulePump(deps, 0);
          },
          Math.min(...waits) - now,
        );
        return publish();
      }
      return finishWhenIdle();
    }

    const second = await gate(deps, batch.startCandidate);
    if (!current(batch)) {
      await putBackTaken(deps, taken);
      if (state.batch === batch && batch.active && settled()) finishBatch();
      else publish();
      return;
    }
    if (!second.ok || second.candidate !== taken.entry.candidateUserId) {
      await putBackTaken(deps, taken);
      notify({ type: "stop", stop: second.ok ? "switched" : second.stop, title: "Batch stopped" });
      batch.stopping = true;
      return finishWhenIdle();
    }
    if (tenantBusy(taken.entry)) {
      await putBackTaken(deps, taken);
      return schedulePump(deps, 0);
    }
    const slot = state.lanes.indexOf(null);
    if (slot < 0) return putBackTaken(deps, taken);

    const entry = taken.entry;
    const job = {
      slot,
      taken,
      candidate: second.candidate,
      expectedRecruiterId: batch.expectedRecruiterId,
      deps,
      batchRun: true,
    };
    unrecorded += 1;
    void runLane(job)
      .then((result) => recordBatchRun(entry, result))
      .finally(() => {
        unrecorded -= 1;
        publish();
        schedulePump(deps, 0);
      });
    if (state.lanes.includes(null)) schedulePump(deps, (deps.jitterMs ?? defaultJitter)());
  }

  const defaultJitter = () => 2_000 + Math.floor(env.random() * 2_000);

  function recordBatchRun(entry: QueueEntry, run: LaneRunResult) {
    const batch = state.batch;
    if (!batch) return;
    const failed = (fallback: string) =>
      batch.failed.push({ url: entry.url, error: run.error ?? fallback });
    if (run.profileBlocked) return void failed("candidate profile is incomplete");
    const stop = run.accountStop ?? run.serviceStop;
    if (stop) {
      if (run.ok && run.result) batch.done.push(run.result);
      else failed("unknown");
      if (!batch.stopping)
        notify({
          type: "stop",
          stop,
          title: "Batch stopped",
          ...(run.notRequeued ? { notRequeued: true } : {}),
        });
      batch.stopping = true;
      return;
    }
    if (run.deferred || run.retried) return;
    if (!run.ok || !run.result) return void failed("unknown");
    batch.done.push(run.result);
    if (run.skipReason === "no-session" || run.skipReason === "recruiter-mismatch") {
      notify({ type: "skip", reason: run.skipReason });
      batch.stopping = true;
    } else if (run.skipReason === "partner-unknown") {
      notify({ type: "skip", reason: "partner-unknown" });
    }
  }

  // --- one lane ------------------------------------------------------------------------------

  function pushRecent(lane: LaneState) {
    let kept = 0;
    state.recent = [lane, ...state.recent].filter(
      (other) => other.candidateId !== lane.candidateId || ++kept <= RECENT_PER_CANDIDATE,
    );
  }

  async function deferEntry(
    deps: LaneRunnerDeps,
    entry: QueueEntry,
    result: ApplyResult,
    batchRun: boolean,
  ) {
    let parked = false;
    if (batchRun) {
      const key = canonicalPostingUrl(entry.url);
      const count = (deferrals.get(key) ?? 0) + 1;
      deferrals.set(key, count);
      parked = count >= DEFERRALS_TO_PARK;
      notBefore.set(
        key,
        parked ? Number.POSITIVE_INFINITY : env.now() + deferralWaitMs(result.retry_after_ms),
      );
    }
    await appendOf(deps)(entry);
    const reason = reasonOf(result);
    notify({ type: "deferred", url: entry.url, reason, parked });
    return { ok: false, result, error: reason || "deferred", deferred: { parked } };
  }

  /** One lane run: its slot, its queue entry and what it runs for. */
  interface LaneJob {
    slot: number;
    taken: Taken;
    candidate: string;
    expectedRecruiterId: string | null;
    deps: LaneRunnerDeps;
    batchRun: boolean;
  }

  function runLane(job: LaneJob): Promise<LaneRunResult> {
    const { entry } = job.taken;
    const link = canonicalPostingUrl(entry.url);
    // Until its arguments are built the lane carries an id of its own, so no two lanes share
    // one on the screen.
    state.lanes[job.slot] = newLane({
      laneId: job.slot,
      url: entry.url,
      candidateId: job.candidate,
      startedAt: env.now(),
      clientRunId: `pending-${env.uuid()}`,
    });
    controls.set(job.slot, { cancelled: false });
    release();
    runningLinks.add(link);
    publish();
    return laneBody(job).finally(async () => {
      runningLinks.delete(link);
      await env.journal.done(job.taken.journalId);
    });
  }

  /** Reports a lane's notes to telemetry right after its start report. */
  function reportStart(
    telemetry: RunTelemetry,
    args: ApplyArgs,
    build: ApplyArgsBuild,
    candidate: string,
  ) {
    const id = String(args.client_run_id);
    const report = (event: string, data: Record<string, unknown>) =>
      quiet(() => telemetry.event(args, { request_id: id, event, data }));
    if (build.tovrenSkipReason && build.tovrenSkipReason !== "not-tovren-candidate")
      report("connector_not_attached", { connector: "tovren", reason: build.tovrenSkipReason });
    else if (build.tovrenRefreshFailed) report("connector_refresh_failed", { connector: "tovren" });
    if (build.staffingSkip) {
      report("connector_not_attached", {
        connector: build.staffingSkip.connector,
        reason: build.staffingSkip.reason,
      });
      notify({ type: "staffing-skip", candidateUserId: candidate, ...build.staffingSkip });
    } else if (build.staffingRefreshFailed) {
      report("connector_refresh_failed", { connector: build.staffingRefreshFailed.connector });
    }
  }

  /** A lane cancelled before its request went out: it ends cancelled and the worker never hears of it. */
  async function endUnsent(
    slot: number,
    telemetry: RunTelemetry,
    args: ApplyArgs,
    started: boolean,
  ): Promise<LaneRunResult> {
    const result: ApplyResult = {
      client_run_id: args.client_run_id ?? null,
      url: args.url ?? null,
      result_code: "FAILED",
      halted_by: "cancelled",
      reason: NOT_SENT_REASON,
    };
    setLane(slot, (lane) => ({ ...lane, result, status: "cancelled" }));
    publish();
    if (started) await capped(() => telemetry.finish(args, result));
    return { ok: true, result };
  }

  async function laneBody(job: LaneJob): Promise<LaneRunResult> {
    const { slot, taken, candidate, expectedRecruiterId, deps, batchRun } = job;
    const { entry } = taken;
    const control = controls.get(slot) ?? { cancelled: false };
    const telemetry = deps.telemetry ?? env.telemetry;
    let build: ApplyArgsBuild | undefined;
    let args: ApplyArgs | undefined;
    let heartbeat: ReturnType<typeof setInterval> | undefined;
    let outcome: LaneRunResult;
    try {
      build = await deps.buildArgs(
        entry.url,
        candidate,
        expectedRecruiterId,
        { laneId: slot, laneCount: state.laneCount },
        entry.jobId,
      );
      const built = build;
      const runArgs: ApplyArgs = { ...built.args };
      if (entry.employerLimitOverride) runArgs.employer_limit_override = true;
      args = runArgs;
      const skipReason =
        built.tovrenSkipReason === "partner-unknown"
          ? built.tovrenSessionPresent
            ? "partner-unknown"
            : undefined
          : built.tovrenSkipReason;
      const id = String(runArgs.client_run_id);
      const staffing = isPlainObject(runArgs.staffing_log) ? runArgs.staffing_log : undefined;
      runIndex.set(id, slot);
      runRecords.set(id, { args: runArgs, telemetry, staffing });
      setLane(slot, (lane) => ({
        ...lane,
        clientRunId: id,
        runDir: typeof runArgs.run_dir === "string" ? runArgs.run_dir : "",
        ...(built.tovrenSkipReason ? { tovrenSkip: built.tovrenSkipReason } : {}),
      }));
      publish();

      // A cancel may come at any wait before the request goes out; after each one it is
      // looked at again, and the request is sent in the same turn as the last look.
      let started = false;
      if (!control.cancelled) {
        await capped(() => telemetry.start(runArgs));
        started = true;
        reportStart(telemetry, runArgs, built, candidate);
        heartbeat = setInterval(() => quiet(() => telemetry.heartbeat(runArgs)), HEARTBEAT_MS);
      }
      if (!control.cancelled)
        await env.journal.sent(taken.journalId, runArgs, built.operatorUserId);
      if (control.cancelled) {
        outcome = await endUnsent(slot, telemetry, runArgs, started);
      } else {
        control.sentRunId = id;
        const reply = await deps.applyUrl(runArgs);
        outcome = await answered(job, built, runArgs, reply, skipReason);
      }
    } catch (failure) {
      outcome = await laneFailed(deps, slot, taken, failure, args, build?.operatorUserId, batchRun);
    } finally {
      clearInterval(heartbeat);
    }

    const lane = state.lanes[slot];
    if (lane) pushRecent(lane);
    state.lanes[slot] = null;
    controls.delete(slot);
    if (args) {
      runIndex.delete(String(args.client_run_id));
      runRecords.delete(String(args.client_run_id));
    }
    quiet(env.flushRunSync);
    publish();
    return outcome;
  }

  /** The worker answered: the answer is noted durably first, then reported and recorded. */
  async function answered(
    job: LaneJob,
    built: ApplyArgsBuild,
    runArgs: ApplyArgs,
    reply: unknown,
    skipReason: string | undefined,
  ): Promise<LaneRunResult> {
    const { slot, taken, candidate, deps, batchRun } = job;
    const { entry } = taken;
    const telemetry = deps.telemetry ?? env.telemetry;
    // A reply of the wrong shape reads as a result without a code: the lane ends failed.
    const result: ApplyResult = isPlainObject(reply) ? reply : {};
    const deferred = result.result_code === "DEFERRED";
    noteWhenApplied(runArgs, result, entry);
    await env.journal.answered(taken.journalId, result, extrasOf(state.lanes[slot]));

    if (isEmployerLimitFailure(result))
      notify({
        type: "employer-limit",
        candidateUserId: candidate,
        url: entry.url,
        reason: reasonOf(result),
      });
    setLane(slot, (lane) => ({
      ...lane,
      result: lane.result ?? result,
      status: isFinishedStatus(lane.status) ? lane.status : laneStatusFromResult(result),
    }));
    await capped(() => telemetry.finish(runArgs, result));

    if (!deferred) {
      const extras = extrasOf(state.lanes[slot]);
      const logged = await capped(() =>
        deps.logRun(runArgs, result, built.operatorUserId, extras, entry.jobId),
      );
      if (logged !== true) notify({ type: "unsynced", url: entry.url });
      if (batchRun) aiOutages = isAiOutageFailure(result) ? aiOutages + 1 : 0;
    }
    return disposition(deps, entry, result, batchRun, skipReason);
  }

  async function disposition(
    deps: LaneRunnerDeps,
    entry: QueueEntry,
    result: ApplyResult,
    batchRun: boolean,
    skipReason: string | undefined,
  ): Promise<LaneRunResult> {
    const skip = skipReason ? { skipReason } : {};
    if (result.result_code === "DEFERRED") return deferEntry(deps, entry, result, batchRun);
    const reason = reasonOf(result);
    if (isProfileBlock(result))
      return {
        ok: false,
        result,
        error: reason || "candidate profile is incomplete",
        profileBlocked: true,
      };
    const stops: [StopCode | undefined, string, "accountStop" | "serviceStop"][] = [
      [accountStopOf(result), "the server rejected the operator's sign-in", "accountStop"],
      [
        batchRun && isFailed(result) && aiOutages >= AI_OUTAGES_TO_STOP
          ? "ai-service-unavailable"
          : undefined,
        "the AI service is unavailable",
        "serviceStop",
      ],
    ];
    for (const [stop, fallback, key] of stops) {
      if (!stop) continue;
      if (mayHaveSubmitted(result))
        return { ok: true, result, [key]: stop, notRequeued: true, ...skip };
      await unshiftOf(deps)(entry);
      return { ok: false, result, error: reason || fallback, [key]: stop, ...skip };
    }
    const transient = transientKind(result);
    if (transient && (retryCounts.get(entry.url) ?? 0) === 0) {
      await appendOf(deps)(entry);
      retryCounts.set(entry.url, 1);
      return { ok: false, result, retried: true, error: RETRY_ERRORS[transient], ...skip };
    }
    if (!transient) retryCounts.delete(entry.url);
    return { ok: true, result, ...skip };
  }

  async function laneFailed(
    deps: LaneRunnerDeps,
    slot: number,
    taken: Taken,
    failure: unknown,
    args: ApplyArgs | undefined,
    operatorUserId: string | undefined,
    batchRun: boolean,
  ): Promise<LaneRunResult> {
    const text = failureText(failure);
    const crash = text.includes("bridge exited");
    const stop = crash ? undefined : stopForKind(accountStopKind(text));
    if (batchRun) aiOutages = 0;
    setLane(slot, (lane) => ({ ...lane, error: text, status: crash ? "crashed" : "failed" }));
    if (crash) {
      // Said at once, while every lane the worker took down still holds its slot.
      state.bridgeDown = true;
      if (state.batch?.active) state.batch.stopping = true;
      if (crashNoticeArmed) {
        crashNoticeArmed = false;
        notify({ type: "bridge-crash", interrupted: occupied() });
      }
    }
    publish();
    if (args) {
      const runArgs = args;
      await capped(() => (deps.telemetry ?? env.telemetry).crash(runArgs, text));
      const logged = await capped(() =>
        deps.logCrash(runArgs, operatorUserId ?? "", taken.entry.jobId),
      );
      if (logged !== true) notify({ type: "unsynced", url: taken.entry.url });
    }
    if (crash || stop) await unshiftOf(deps)(taken.entry);
    return stop ? { ok: false, error: text, accountStop: stop } : { ok: false, error: text };
  }

  // --- the page's actions --------------------------------------------------------------------

  const idle = () => !state.batch?.active && settled();

  /** Settles interrupted lanes first; true when nothing runs, so a start may go on. */
  async function readyToStart(): Promise<boolean> {
    if (!idle()) return false;
    await recoverInterrupted();
    void ensureSubscribed();
    if (!idle()) return false;
    crashNoticeArmed = true;
    return true;
  }

  async function startBatch(deps: LaneRunnerDeps, candidate: string): Promise<void> {
    if (!(await readyToStart())) return;
    retryCounts.clear();
    deferrals.clear();
    notBefore.clear();
    aiOutages = 0;
    let expected: string | null = null;
    try {
      expected = (await deps.getExpectedRecruiterId()) ?? null;
    } catch {
      expected = null;
    }
    if (!idle()) return;
    state.batch = {
      active: true,
      stopping: false,
      startCandidate: candidate,
      expectedRecruiterId: expected,
      done: [],
      failed: [],
    };
    publish();
    await fillLanes(deps);
  }

  function stopBatch() {
    const batch = state.batch;
    if (!batch?.active) return;
    batch.stopping = true;
    finishWhenIdle();
  }

  async function runSingle(deps: LaneRunnerDeps, candidate: string): Promise<void> {
    if (!(await readyToStart())) return;
    const first = await gate(deps, candidate);
    if (!first.ok) return notify({ type: "stop", stop: first.stop, title: "Run stopped" });
    const taken = await nextEntry(deps, first.candidate, "Run stopped");
    if (!taken || taken === "failed") return;
    const second = await gate(deps, candidate);
    if (!second.ok || second.candidate !== taken.entry.candidateUserId) {
      await putBackTaken(deps, taken);
      return notify({
        type: "stop",
        stop: second.ok ? "switched" : second.stop,
        title: "Run stopped",
      });
    }
    if (tenantBusy(taken.entry) || state.lanes[0] !== null) return putBackTaken(deps, taken);
    unrecorded += 1;
    try {
      const run = await runLane({
        slot: 0,
        taken,
        candidate: second.candidate,
        expectedRecruiterId: null,
        deps,
        batchRun: false,
      });
      if (run.profileBlocked) {
        await unshiftOf(deps)(taken.entry);
        notify({ type: "stop", stop: "profile-blocked-during-run", title: "Run stopped" });
      } else if (run.accountStop) {
        notify({
          type: "stop",
          stop: run.accountStop,
          title: "Run stopped",
          ...(run.notRequeued ? { notRequeued: true } : {}),
        });
      } else if (run.ok && run.result) {
        notify({
          type: "single-done",
          result: run.result,
          ...(run.skipReason ? { skipReason: run.skipReason } : {}),
        });
      }
    } finally {
      unrecorded -= 1;
      publish();
    }
  }

  /**
   * Cancels the lane in whatever state it is: a run already sent is cancelled in the worker; a
   * lane still getting ready never sends its request.
   */
  function cancelLane(slot: number, cancel: (clientRunId: string) => Promise<unknown> | unknown) {
    const lane = state.lanes[slot];
    const control = controls.get(slot);
    if (!lane || !control || isFinishedStatus(lane.status)) return;
    control.cancelled = true;
    state.lanes[slot] = { ...lane, status: "cancelling" };
    publish();
    const sent = control.sentRunId;
    if (sent !== undefined) quiet(() => cancel(sent));
  }

  function setLaneCount(count: unknown, laneLimit: unknown = 10) {
    if (!idle()) return;
    state.laneCount = clampLaneCount(count, clampLaneLimit(laneLimit));
    state.lanes = Array.from({ length: state.laneCount }, () => null);
    publish();
  }

  /**
   * Ends the signed-in account's work on this page: the batch stops, every running lane is
   * cancelled, and once each lane has finished (its run recorded for the account that started
   * it) the batch, the finished lanes and the crash mark are forgotten, so nothing of this
   * account shows to the next one.
   */
  async function endAccount(cancel: (clientRunId: string) => Promise<unknown> | unknown) {
    const batch = state.batch;
    if (batch?.active) batch.stopping = true;
    state.lanes.forEach((lane, slot) => {
      if (lane) cancelLane(slot, cancel);
    });
    // Every lane has ended and its result is recorded (a fill step still holding a posting
    // gives it back by itself once it sees the batch gone).
    await new Promise<void>((resolve) => {
      const recorded = () => {
        if (isBusy() || unrecorded > 0) return;
        stateListeners.delete(recorded);
        resolve();
      };
      stateListeners.add(recorded);
      recorded();
    });
    clearTimeout(wakeTimer);
    clearTimeout(pumpTimer);
    wakeTimer = pumpTimer = undefined;
    // A fill step still holding a posting sees its batch gone and puts the posting back.
    if (state.batch) state.batch.active = false;
    state.batch = null;
    state.recent = [];
    state.bridgeDown = false;
    retryCounts.clear();
    deferrals.clear();
    notBefore.clear();
    aiOutages = 0;
    crashNoticeArmed = true;
    publish();
  }

  function clearBridgeDown() {
    state.bridgeDown = false;
    crashNoticeArmed = true;
    publish();
  }

  return {
    getState: snapshot,
    subscribe(listener: (state: LaneRunnerState) => void) {
      stateListeners.add(listener);
      return () => void stateListeners.delete(listener);
    },
    onLaneNotice(listener: (notice: LaneNotice) => void) {
      noticeListeners.add(listener);
      return () => void noticeListeners.delete(listener);
    },
    setLaneCount,
    startBatch,
    stopBatch,
    runSingle,
    cancelLane,
    clearBridgeDown,
    endAccount,
    ensureSubscribed,
    recoverInterrupted,
  };
}

export type LaneRunner = ReturnType<typeof createLaneRunner>;

/** The one runner of this page. */
export const laneRunner: LaneRunner = createLaneRunner({
  onBridgeEvent,
  queue: applyQueues,
  journal: createLaneJournal(),
  telemetry: runTelemetry,
  flushRunSync: () => flushRunSyncOutbox(),
  logRun: (args, result, operatorUserId, extras, jobId) =>
    logRun(args, result, operatorUserId, extras, jobId),
  logCrash: (args, operatorUserId, jobId) => logCrash(args, operatorUserId, jobId),
  noteApplied,
  now: Date.now,
  random: Math.random,
  uuid: () => crypto.randomUUID(),
});

export const {
  onLaneNotice,
  setLaneCount,
  startBatch,
  stopBatch,
  runSingle,
  cancelLane,
  clearBridgeDown,
} = laneRunner;
export type { LaneNotice, LaneRunnerDeps, LaneRunnerState } from "./laneRunnerTypes";
