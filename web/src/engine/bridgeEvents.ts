// The worker events whose data matter beyond the lane console, read defensively: the worker
// is another program and any key may be missing or of the wrong type.

import type { BridgeEventPayload } from "./bridgeTypes";

export const CONNECTOR_ERROR_CODES = [
  "rls",
  "token_expired",
  "auth",
  "constraint",
  "network",
  "unknown",
  "timeout",
  "finalize_failed",
] as const;
export type ConnectorErrorCode = (typeof CONNECTOR_ERROR_CODES)[number];

export type ParsedBridgeEvent =
  | {
      kind: "artifacts_ready";
      resume_path: string;
      cover_letter_path: string | null;
      coverage: number | null;
    }
  | {
      kind: "documents_persisted";
      resume_document_id: string | null;
      cover_letter_document_id: string | null;
    }
  | {
      kind: "projects_selected";
      project_ids: string[];
      names: string[];
      scores: number[];
      reasons: string[][];
      skipped_reason: string | null;
      urls?: (string | null)[];
    }
  | { kind: "connector_insert_ok"; connector: string; row_id: string }
  | { kind: "connector_insert_failed"; connector: string; error_code?: ConnectorErrorCode }
  | { kind: "other" };

const text = (value: unknown): string | null => (typeof value === "string" ? value : null);
const filled = (value: unknown): value is string => typeof value === "string" && value !== "";
const finite = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);

export function dataOf(payload: unknown): Record<string, unknown> {
  const data =
    typeof payload === "object" && payload !== null
      ? (payload as { data?: unknown }).data
      : undefined;
  return typeof data === "object" && data !== null && !Array.isArray(data)
    ? (data as Record<string, unknown>)
    : {};
}

export function eventNameOf(payload: unknown): string {
  const name =
    typeof payload === "object" && payload !== null
      ? (payload as BridgeEventPayload).event
      : undefined;
  return typeof name === "string" ? name : "";
}

function projects(data: Record<string, unknown>): ParsedBridgeEvent {
  const ids = data.project_ids;
  if (!Array.isArray(ids)) return { kind: "other" };
  const at = (list: unknown, index: number) => (Array.isArray(list) ? list[index] : undefined);
  const parsed = {
    kind: "projects_selected" as const,
    project_ids: [] as string[],
    names: [] as string[],
    scores: [] as number[],
    reasons: [] as string[][],
    skipped_reason: text(data.skipped_reason),
  };
  const urls: (string | null)[] = [];
  ids.forEach((id, index) => {
    if (!filled(id)) return;
    const name = at(data.names, index);
    const score = at(data.scores, index);
    const reasons = at(data.reasons, index);
    const url = at(data.urls, index);
    parsed.project_ids.push(id);
    parsed.names.push(filled(name) ? name : id);
    parsed.scores.push(finite(score) ? score : 0);
    parsed.reasons.push(
      Array.isArray(reasons) ? reasons.filter((r): r is string => typeof r === "string") : [],
    );
    urls.push(filled(url) ? url : null);
  });
  return Array.isArray(data.urls) ? { ...parsed, urls } : parsed;
}

export function parseBridgeEvent(payload: unknown): ParsedBridgeEvent {
  const event = eventNameOf(payload);
  const data = dataOf(payload);
  switch (event) {
    case "application_artifacts_ready":
      return typeof data.resume_path === "string"
        ? {
            kind: "artifacts_ready",
            resume_path: data.resume_path,
            cover_letter_path: text(data.cover_letter_path),
            coverage: typeof data.coverage === "number" ? data.coverage : null,
          }
        : { kind: "other" };
    case "documents.persisted": {
      const resume = text(data.resumeDocumentId);
      const letter = text(data.coverLetterDocumentId);
      return resume === null && letter === null
        ? { kind: "other" }
        : {
            kind: "documents_persisted",
            resume_document_id: resume,
            cover_letter_document_id: letter,
          };
    }
    case "projects_selected":
      return projects(data);
    case "connector_logged":
    case "tovren_logged": {
      const connector =
        event === "tovren_logged" ? "tovren" : filled(data.connector) ? data.connector : "unknown";
      if (data.ok === true && typeof data.row_id === "string")
        return { kind: "connector_insert_ok", connector, row_id: data.row_id };
      const code = data.error_code;
      return CONNECTOR_ERROR_CODES.includes(code as ConnectorErrorCode)
        ? { kind: "connector_insert_failed", connector, error_code: code as ConnectorErrorCode }
        : { kind: "connector_insert_failed", connector };
    }
    default:
      return { kind: "other" };
  }
}
