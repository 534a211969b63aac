// Folding one worker event into a lane, and the finished status a result stands for. The fold
// works on a copy and never sets "cancelling" or "crashed": the runner does.

import type { ApplyResult } from "./bridgeTypes";
import { dataOf, eventNameOf, parseBridgeEvent } from "./bridgeEvents";
import {
  LANE_EVENT_LIMIT,
  type DocumentStages,
  type LaneState,
  type LaneStatus,
} from "./laneTypes";
import { POSTING_AUTHORIZATION_ENDED } from "./reasonMarkers";
import { deriveOutcome } from "./runOutcome";

export function laneStatusFromResult(result: unknown): LaneStatus {
  const r = (typeof result === "object" && result !== null ? result : {}) as ApplyResult;
  if (r.submission_confirmed === true) return "done";
  if (
    deriveOutcome(r) === "submitted_unconfirmed" ||
    (r.result_code === "FAILED" && r.reason === POSTING_AUTHORIZATION_ENDED)
  )
    return "failed";
  if (r.halted_by === "cancelled") return "cancelled";
  const code = r.result_code;
  return code === "APPLIED" ||
    code === "DRY_RUN_OK" ||
    code === "SKIPPED_DUPLICATE" ||
    code === "EXPIRED"
    ? "done"
    : "failed";
}

export function foldLaneEvent(
  lane: LaneState,
  payload: unknown,
  now: number = Date.now(),
): LaneState {
  const name = eventNameOf(payload);
  const data = dataOf(payload);
  const rawData =
    typeof payload === "object" && payload !== null
      ? (payload as { data?: unknown }).data
      : undefined;
  const events =
    lane.events.length >= LANE_EVENT_LIMIT
      ? lane.events.slice(1 - LANE_EVENT_LIMIT)
      : lane.events.slice();
  events.push({ name, data: rawData, ts: now });
  const next: LaneState = { ...lane, events, docs: { ...lane.docs } };
  const stages = (): DocumentStages => (next.docs.stages = { ...next.docs.stages });

  switch (name) {
    case "agent_turn":
      if (data.tool !== undefined && data.tool !== null && data.tool !== "") next.toolCount += 1;
      if (typeof data.cost_usd === "number") next.cost = data.cost_usd;
      break;
    case "dedup_checked":
      next.dedupChecked = Array.isArray(data.checked)
        ? data.checked.filter((c): c is string => typeof c === "string")
        : [];
      break;
    case "application_artifacts_started":
      next.status = "generating";
      next.docs.generating = true;
      break;
    case "resume_variant_selected":
      stages().variantName = typeof data.name === "string" ? data.name : "Default";
      break;
    case "resume_tailored": {
      const s = stages();
      s.resumeCoverage = typeof data.coverage === "number" ? data.coverage : null;
      if (typeof data.model === "string") s.resumeModel = data.model;
      break;
    }
    case "uploaded_resume_selected":
      stages().resumeSource = "uploaded";
      break;
    case "cover_letter_tailored": {
      const s = stages();
      delete s.letterSkipped;
      delete s.letterOnDemand;
      s.letterWords = typeof data.words === "number" ? data.words : 0;
      if (data.on_demand === true && typeof data.path === "string" && data.path !== "")
        next.docs.coverLetterPdf = data.path;
      break;
    }
    case "cover_letter_skipped": {
      const s = stages();
      s.letterSkipped = true;
      if (data.on_demand === true) s.letterOnDemand = true;
      break;
    }
    case "run_started":
      next.status = "browsing";
      if (typeof data.run_dir === "string" && data.run_dir !== "") next.runDir = data.run_dir;
      break;
    case "run_completed":
      next.result = data;
      next.status = laneStatusFromResult(data);
      break;
    case "run_cancelled":
      if (next.result) next.status = laneStatusFromResult(next.result);
      else if (data.reason === POSTING_AUTHORIZATION_ENDED) {
        next.status = "failed";
        next.error = POSTING_AUTHORIZATION_ENDED;
      } else next.status = "cancelled";
      break;
  }

  const parsed = parseBridgeEvent(payload);
  switch (parsed.kind) {
    case "artifacts_ready":
      next.docs.generating = false;
      next.docs.resumePdf = parsed.resume_path;
      next.docs.coverLetterPdf = parsed.cover_letter_path;
      next.docs.coverage = parsed.coverage;
      break;
    case "documents_persisted": {
      const persisted = { ...next.docs.persisted };
      if (parsed.resume_document_id !== null)
        persisted.resumeDocumentId = parsed.resume_document_id;
      if (parsed.cover_letter_document_id !== null)
        persisted.coverLetterDocumentId = parsed.cover_letter_document_id;
      next.docs.persisted = persisted;
      break;
    }
    case "connector_insert_ok":
      if (parsed.connector === (next.partnerConnector ?? "tovren"))
        next.docs.persisted = { ...next.docs.persisted, partnerApplicationId: parsed.row_id };
      break;
    case "projects_selected":
      stages().projects = {
        ids: parsed.project_ids,
        names: parsed.names,
        scores: parsed.scores,
        reasons: parsed.reasons,
        skipped: parsed.skipped_reason,
        ...(parsed.urls ? { urls: parsed.urls } : {}),
      };
      break;
  }
  return next;
}
