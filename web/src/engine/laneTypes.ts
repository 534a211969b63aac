// The record of one lane: what the worker is doing for one application, the documents it
// writes, the cost so far and the end result. Cloud jobs are shown through the same record.

import type { ApplyResult } from "./bridgeTypes";
import type { CloudJob } from "../runs/cloud/cloudTypes";
import type { Outcome } from "./outcomeTable";

export type LaneStatus =
  | "starting"
  | "generating"
  | "browsing"
  | "cancelling"
  | "done"
  | "failed"
  | "cancelled"
  | "crashed";

export const FINISHED_STATUSES: readonly LaneStatus[] = ["done", "failed", "cancelled", "crashed"];

export const isFinishedStatus = (status: unknown): boolean =>
  FINISHED_STATUSES.includes(status as LaneStatus);

export interface LaneEvent {
  name: string;
  data: unknown;
  /** Milliseconds since the epoch. */
  ts: number;
}

export interface ProjectSelection {
  ids: string[];
  names: string[];
  scores: number[];
  reasons: string[][];
  skipped: string | null;
  urls?: (string | null)[];
}

export interface DocumentStages {
  variantName?: string;
  resumeCoverage?: number | null;
  resumeModel?: string;
  resumeSource?: "uploaded";
  letterWords?: number;
  letterSkipped?: true;
  letterOnDemand?: true;
  projects?: ProjectSelection;
}

export interface PersistedDocuments {
  resumeDocumentId?: string;
  coverLetterDocumentId?: string;
  partnerApplicationId?: string;
}

export interface LaneDocs {
  generating: boolean;
  stages?: DocumentStages;
  resumePdf?: string | null;
  coverLetterPdf?: string | null;
  coverage?: number | null;
  persisted?: PersistedDocuments;
  /** Cloud lanes whose documents stage is over. */
  pastDocuments?: boolean;
}

export interface OutcomeDetail {
  label: string;
  blurb: string;
  tone: string;
}

export interface LaneState {
  clientRunId: string;
  /** The lane slot from 0; -1 for a cloud lane. */
  laneId: number;
  url: string;
  candidateId: string;
  runDir: string;
  status: LaneStatus;
  startedAt: number;
  events: LaneEvent[];
  cost: number;
  toolCount: number;
  docs: LaneDocs;
  tovrenSkip?: string;
  result?: ApplyResult;
  error?: string;
  partnerConnector?: string;
  dedupChecked?: string[];
  source?: "cloud";
  batchId?: string;
  job?: CloudJob;
  outcome?: Outcome;
  outcomeDetail?: OutcomeDetail;
}

export const LANE_EVENT_LIMIT = 200;

export function newLane(fields: {
  laneId: number;
  url: string;
  candidateId: string;
  startedAt: number;
  clientRunId?: string;
}): LaneState {
  return {
    clientRunId: fields.clientRunId ?? "",
    laneId: fields.laneId,
    url: fields.url,
    candidateId: fields.candidateId,
    runDir: "",
    status: "starting",
    startedAt: fields.startedAt,
    events: [],
    cost: 0,
    toolCount: 0,
    docs: { generating: false },
  };
}
