// Builds the run row as a plain object whose keys keep the table's documented order. Pure: the
// caller gives the time and any project links it looked up.

import type { ApplyArgs, ApplyResult } from "../../engine/bridgeTypes";
import {
  classifyFailure,
  hasFailureClass,
  isConfirmedWithIncident,
} from "../../engine/failureClass";
import { redactForDisplay } from "../../engine/redact";
import { deriveOutcome, storedOutcome } from "../../engine/runOutcome";
import {
  runRowId,
  type RunExtras,
  type RunProject,
  type RunProjectSelection,
  type RunRow,
} from "./runRow";
import { isUuid } from "../../engine/uuid";

const text = (value: unknown): string => (typeof value === "string" ? value : "");
const finite = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);
/**
 * Integer columns take whole numbers only: a fractional or non-numeric value from a worker
 * would make the row fail to write on every try, so it is rounded, or dropped to 0.
 */
const wholeNumber = (value: unknown): number => (finite(value) ? Math.round(value) : 0);

const jobIdKey = (jobId: string | undefined | null) => {
  const trimmed = jobId?.trim();
  return isUuid(trimmed) ? { job_id: trimmed } : {};
};

const operatorKey = (operatorUserId: string | undefined | null, userId: string) =>
  operatorUserId && operatorUserId !== userId ? { operated_by_user_id: operatorUserId } : {};

function projectKeys(
  selection: RunProjectSelection | undefined,
  lookedUpUrls: ReadonlyMap<string, string | null>,
) {
  if (!selection) return {};
  const resume_projects = selection.ids.map((id, i): RunProject => ({
    id,
    name: selection.names[i] || id,
    url: selection.urls ? (selection.urls[i] ?? null) : (lookedUpUrls.get(id) ?? null),
    score: finite(selection.scores[i]) ? selection.scores[i] : 0,
    reasons: Array.isArray(selection.reasons[i]) ? [...selection.reasons[i]] : [],
  }));
  return { resume_project_ids: [...selection.ids], resume_projects };
}

const isoAt = (ms: number): string => new Date(ms).toISOString();

export interface RunRowInput {
  args: ApplyArgs;
  result: ApplyResult;
  operatorUserId?: string | null;
  extras?: RunExtras;
  jobId?: string | null;
  /** Links of the selected projects read from the profile, when the selection had none. */
  projectUrls?: ReadonlyMap<string, string | null>;
  now: number;
}

export function buildRunRow({
  args,
  result,
  operatorUserId,
  extras = {},
  jobId,
  projectUrls = new Map(),
  now,
}: RunRowInput): RunRow {
  const userId = text(args.profile_user_id);
  const failureClass = hasFailureClass(result) ? classifyFailure(result) : null;
  const reason = text(result.reason);
  const withReason = (failureClass !== null || isConfirmedWithIncident(result)) && reason !== "";
  const documents = extras.documents ?? {};
  return {
    user_id: userId,
    run_id: runRowId(args, result),
    outcome: storedOutcome(deriveOutcome(result)),
    result_code: result.result_code,
    job_url: text(result.url) || text(args.url),
    model: text(result.model_used) || null,
    cost_usd: finite(result.cost_usd) ? result.cost_usd : 0,
    tool_count: wholeNumber(result.tool_call_count),
    duration_ms: wholeNumber(result.duration_ms),
    dry_run: args.dry_run === true,
    ...(failureClass ? { failure_stage: failureClass.stage, failure_code: failureClass.code } : {}),
    ...(withReason ? { failure_reason: redactForDisplay(reason) } : {}),
    started_at: isoAt(now - (finite(result.duration_ms) ? result.duration_ms : 0)),
    ...operatorKey(operatorUserId, userId),
    // Document ids go into uuid columns: an id of another form would make the row fail on
    // every try, so it is left out.
    ...(isUuid(documents.resumeDocumentId)
      ? { resume_document_id: documents.resumeDocumentId }
      : {}),
    ...(isUuid(documents.coverLetterDocumentId)
      ? { cover_letter_document_id: documents.coverLetterDocumentId }
      : {}),
    ...(documents.partnerApplicationId
      ? { partner_application_id: documents.partnerApplicationId }
      : {}),
    ...projectKeys(extras.projects, projectUrls),
    ...jobIdKey(jobId),
  };
}

export function buildCrashRow({
  args,
  operatorUserId,
  jobId,
  now,
}: Pick<RunRowInput, "args" | "operatorUserId" | "jobId" | "now">): RunRow {
  const userId = text(args.profile_user_id);
  return {
    user_id: userId,
    run_id: runRowId(args),
    outcome: "crashed",
    result_code: "CRASHED",
    job_url: text(args.url),
    model: null,
    cost_usd: 0,
    tool_count: 0,
    duration_ms: 0,
    dry_run: args.dry_run === true,
    started_at: isoAt(now),
    ...operatorKey(operatorUserId, userId),
    ...jobIdKey(jobId),
  };
}
