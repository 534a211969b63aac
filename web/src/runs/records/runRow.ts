// The row every finished or crashed local run leaves in application_runs, and its run id.

import type { ApplyArgs, ApplyResult } from "../../engine/bridgeTypes";
import { isUuid } from "../../engine/uuid";

export interface RunProject {
  id: string;
  name: string;
  url: string | null;
  score: number;
  reasons: string[];
}

export interface RunRow {
  user_id: string;
  run_id: string;
  outcome: string;
  result_code: unknown;
  job_url: string;
  model: string | null;
  cost_usd: number;
  tool_count: number;
  duration_ms: number;
  dry_run: boolean;
  failure_stage?: string;
  failure_code?: string;
  failure_reason?: string;
  started_at: string;
  operated_by_user_id?: string;
  resume_document_id?: string;
  cover_letter_document_id?: string;
  partner_application_id?: string;
  resume_project_ids?: string[];
  resume_projects?: RunProject[];
  job_id?: string;
}

/**
 * A row written for a run the worker never answered. It never takes the place of a row that
 * holds the run's answer, in the backend or in the outbox.
 */
export const isCrashRow = (row: Pick<RunRow, "outcome" | "result_code">): boolean =>
  row.outcome === "crashed" && row.result_code === "CRASHED";

/** Document ids a run reported: its persisted documents and its partner insert. */
export interface RunDocuments {
  resumeDocumentId?: string;
  coverLetterDocumentId?: string;
  partnerApplicationId?: string;
}

/** The projects the worker picked for the tailored resume, position by position. */
export interface RunProjectSelection {
  ids: string[];
  names: string[];
  scores: number[];
  reasons: string[][];
  /** Present only when the worker sent a list of links. */
  urls?: (string | null)[];
}

export interface RunExtras {
  documents?: RunDocuments;
  projects?: RunProjectSelection;
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");

/** The last non-empty segment of a folder path, split at "/" and "\". */
function lastSegment(path: string): string | undefined {
  return path
    .split(/[/\\]/)
    .filter((segment) => segment !== "")
    .pop();
}

/** The run's row id: its client run id when that is a UUID, else its folder's name. */
export function runRowId(args: ApplyArgs, result?: ApplyResult): string {
  const clientRunId = text(result?.client_run_id) || text(args.client_run_id);
  if (isUuid(clientRunId)) return clientRunId;
  const runDir = text(result?.run_dir) || text(args.run_dir);
  return lastSegment(runDir) ?? "legacy-run";
}
