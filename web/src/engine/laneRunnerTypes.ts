// What the lane runner publishes and what it needs from the queue page for each call.

import type { ApplyArgsBuild } from "./applyArgs";
import type { ApplyArgs, ApplyResult } from "./bridgeTypes";
import type { LaneState } from "./laneTypes";
import type { StopCode } from "./laneRunnerRules";
import type { QueueEntry } from "../runs/queue/queueRecords";
import type { RunExtras } from "../runs/records/runRow";
import type { RunTelemetry } from "../runs/records/runTelemetry";

export interface BatchState {
  active: boolean;
  /** No new lane starts. */
  stopping: boolean;
  startCandidate: string;
  expectedRecruiterId: string | null;
  done: ApplyResult[];
  failed: { url: string; error: string }[];
}

export interface LaneRunnerState {
  laneCount: number;
  /** One slot per lane: its lane while busy, null while free. */
  lanes: (LaneState | null)[];
  /** Finished lanes, newest first, at most 50 per candidate. */
  recent: LaneState[];
  batch: BatchState | null;
  bridgeDown: boolean;
}

export type TovrenSkip = "no-session" | "recruiter-mismatch" | "partner-unknown";

export interface LaneRunResult {
  ok: boolean;
  result?: ApplyResult;
  error?: string;
  skipReason?: string;
  deferred?: { parked: boolean };
  retried?: true;
  profileBlocked?: true;
  accountStop?: StopCode;
  serviceStop?: "ai-service-unavailable";
  notRequeued?: true;
}

export type LaneNotice =
  | { type: "stop"; stop: StopCode; title: "Batch stopped" | "Run stopped"; notRequeued?: true }
  | { type: "skip"; reason: TovrenSkip }
  | {
      type: "staffing-skip";
      candidateUserId: string;
      connector: string;
      label: string;
      reason: string;
    }
  | { type: "unsynced"; url: string }
  | { type: "single-done"; result: ApplyResult; skipReason?: string }
  | { type: "batch-finished" }
  | { type: "employer-limit"; candidateUserId: string; url: string; reason: string }
  | { type: "deferred"; url: string; reason: string; parked: boolean }
  | { type: "bridge-crash"; interrupted: number }
  | { type: "connector-failed"; connector: string; label?: string; error_code?: string };

export type GateAnswer = { ok: true; candidate: string } | { ok: false; stop: StopCode };

/** Writes a finished run's row; true when it was written directly. */
export type LogRunCall = (
  args: ApplyArgs,
  result: ApplyResult,
  operatorUserId: string,
  extras: RunExtras,
  jobId: string | undefined,
) => Promise<boolean>;

/** The same write where only its completion matters. */
export type RecordRun = (...call: Parameters<LogRunCall>) => Promise<unknown>;

export interface LaneRunnerDeps {
  candidateGate(candidateId: string): Promise<GateAnswer>;
  buildArgs(
    link: string,
    candidate: string,
    expectedRecruiterId: string | null,
    lane: { laneId: number; laneCount: number },
    jobId: string | undefined,
  ): Promise<ApplyArgsBuild>;
  applyUrl(args: ApplyArgs): Promise<ApplyResult>;
  logRun: LogRunCall;
  logCrash(args: ApplyArgs, operatorUserId: string, jobId: string | undefined): Promise<boolean>;
  telemetry?: RunTelemetry;
  getExpectedRecruiterId(): string | null | undefined | Promise<string | null | undefined>;
  popQueue?(
    candidate: string,
    accept: (entry: QueueEntry) => boolean,
  ): Promise<QueueEntry | undefined>;
  unshift?(entry: QueueEntry): Promise<void>;
  append?(entry: QueueEntry): Promise<unknown>;
  jitterMs?(): number;
}
