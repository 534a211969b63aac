// The words a lane shows: its console line, status line, stage chips, elapsed time and the
// short summaries of its documents. Costs are left out unless the user may see them.

import {
  isFinishedStatus,
  type DocumentStages,
  type LaneState,
  type ProjectSelection,
} from "./laneTypes";
import { hideSpendCap, stripDollarAmounts } from "./redact";

export function channelLabel(channel: string): string {
  return channel === "pelbrook" ? "Pelbrook" : channel;
}

const US_DATE = new Intl.DateTimeFormat("en-US", {
  month: "short",
  day: "numeric",
  year: "numeric",
  timeZone: "UTC",
});

export function alreadyAppliedText(duplicate: { channel?: unknown; at?: unknown }): string {
  const at = typeof duplicate.at === "string" ? Date.parse(duplicate.at) : Number.NaN;
  const date = Number.isNaN(at) ? "an earlier date" : US_DATE.format(at);
  return `Already applied via ${channelLabel(String(duplicate.channel ?? ""))} on ${date}`;
}

export function checkedChannelsText(channels: readonly string[]): string {
  if (channels.length === 0) return "";
  const labels = channels.map(channelLabel);
  return labels.length === 1 ? `Checked ${labels[0]} only` : `Checked ${labels.join(" + ")}`;
}

const COST_KEY = /cost|usd|usage|token|model/;

export function stripCostKeys(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(stripCostKeys);
  if (typeof value !== "object" || value === null) return value;
  const out: Record<string, unknown> = {};
  for (const [key, inner] of Object.entries(value)) {
    if (!COST_KEY.test(key.toLowerCase())) out[key] = stripCostKeys(inner);
  }
  return out;
}

const json = (value: unknown): string => {
  try {
    return JSON.stringify(value) ?? "";
  } catch {
    return "";
  }
};
const isSet = (value: unknown) => value !== undefined && value !== null && value !== "";

export function laneConsoleText(name: string, data: unknown, showCosts: boolean): string {
  const d = (typeof data === "object" && data !== null ? data : {}) as Record<string, unknown>;
  if (name === "dedup_checked") {
    const checked = Array.isArray(d.checked)
      ? d.checked.filter((c): c is string => typeof c === "string")
      : [];
    const text = checkedChannelsText(checked);
    return text === "" ? "nothing to check against" : text.charAt(0).toLowerCase() + text.slice(1);
  }
  if (name === "uploaded_resume_selected") return "uploaded resume, sent as it is";
  if (name === "uploaded_resume_not_pdf") return "uploaded resume is not a PDF; tailoring one";
  if (isSet(d.tool)) return `${String(d.tool)}${d.ok === false ? " ✗" : ""}`;
  if (isSet(d.text)) return String(d.text).slice(0, 200);
  if (isSet(d.type)) return String(d.type);
  if (showCosts) return json(data).slice(0, 240);
  if (d.event === "assistant") return "agent turn";
  if (d.event === "budget_warning" || name === "budget_warning")
    return "budget warning: wrapping up";
  return stripDollarAmounts(json(stripCostKeys(data))).slice(0, 240);
}

export function laneStatusLine(lane: LaneState, showCosts: boolean): string {
  if (lane.status === "starting") return "getting ready";
  if (lane.status === "cancelling") return "stopping after the current step";
  if (lane.error && !lane.result) return lane.error;
  if (isFinishedStatus(lane.status)) {
    const reason = typeof lane.result?.reason === "string" ? lane.result.reason : "";
    return showCosts ? reason : hideSpendCap(reason);
  }
  const last = lane.events[lane.events.length - 1];
  if (last) return laneConsoleText(last.name, last.data, showCosts);
  return lane.docs.generating ? "writing documents" : "waiting for the agent";
}

export type ChipState = "done" | "active" | "pending" | "skipped" | "failed";
export interface StageChip {
  label: string;
  state: ChipState;
}

export function laneStageStrip(lane: LaneState): StageChip[] {
  const s = lane.docs.stages ?? {};
  const uploaded = s.resumeSource === "uploaded";
  const past = lane.docs.pastDocuments === true;
  const resume = past || (s.resumeCoverage !== undefined && s.resumeCoverage !== null) || uploaded;
  const precheck = lane.dedupChecked !== undefined || resume || lane.status !== "starting";
  const letter = past || s.letterWords !== undefined || s.letterSkipped === true;
  const browser = lane.status === "done" && lane.result !== undefined;
  const done = [precheck, resume, letter, browser, lane.status === "done"];
  let active = -1;
  if (lane.status === "starting") active = 0;
  else if (lane.status === "generating") active = resume && !letter ? 2 : 1;
  else if (lane.status === "browsing" || lane.status === "cancelling") active = 3;
  const labels = ["Precheck", uploaded ? "Uploaded" : "Resume", "Letter", "Browser", "Done"];
  const chips: StageChip[] = labels.map((label, index) => ({
    label,
    state:
      index === 2 && s.letterSkipped
        ? "skipped"
        : done[index]
          ? "done"
          : index === active
            ? "active"
            : "pending",
  }));
  if (isFinishedStatus(lane.status) && lane.status !== "done") {
    const first = chips.find((chip) => chip.state !== "done" && chip.state !== "skipped");
    if (first) first.state = lane.status === "cancelled" ? "skipped" : "failed";
  }
  return chips;
}

export function formatElapsed(start: number, end: number): string {
  const seconds = Math.max(0, Math.floor((end - start) / 1000));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}

export function projectsSummaryText(selection: ProjectSelection): string {
  if (selection.ids.length === 0) return "none relevant, section skipped";
  return `${selection.ids.length} picked (${selection.names.join(", ")})`;
}

export function letterSummaryText(stages: DocumentStages): string | undefined {
  if (stages.letterSkipped)
    return stages.letterOnDemand ? "only if the form requires one" : "off in settings";
  if (stages.letterWords !== undefined) return `${stages.letterWords} words`;
  return undefined;
}

const CONNECTOR_ERRORS: Record<string, string> = {
  rls: "the write was refused by row-level security",
  token_expired: "token expired",
  auth: "not authenticated",
  constraint: "the row was rejected by a table constraint",
  network: "network error",
  timeout: "the write timed out",
  finalize_failed: "the connector failed before writing",
};

export function connectorErrorText(code: string | undefined): string {
  return (code && CONNECTOR_ERRORS[code]) || "unknown error";
}
