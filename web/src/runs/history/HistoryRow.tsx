// One listed run: its label, role and company, the meta line, project chips, the employer's
// response, and the buttons that open its folder, cover letter, screenshots and preview.
import { Camera, Eye, FileText, FolderOpen } from "lucide-react";
import type { ReactNode } from "react";
import { Pill, Select, cx } from "../../shell/kit";
import { openExternal } from "../../shell/openExternal";
import { hideSpendCap } from "../../engine/redact";
import type { RunSummary } from "../../engine/bridgeTypes";
import { runAge, runLabel } from "./historyList";
import { RESPONSES, type EmployerResponse, type RunFacts } from "./runFacts";
import { isCloudRun } from "./runLabel";

const field = (result: unknown, key: string): unknown =>
  result && typeof result === "object" ? (result as Record<string, unknown>)[key] : undefined;

export interface HistoryRowProps {
  run: RunSummary;
  facts: RunFacts | undefined;
  costsVisible: boolean;
  expanded: boolean;
  canPreview: boolean;
  pendingResponse: EmployerResponse | null;
  respondedAgo: string | null;
  onTogglePreview: () => void;
  onOpenFolder: () => void;
  onOpenCoverLetter: () => void;
  onOpenScreenshots: () => void;
  onRespond: (response: EmployerResponse) => void;
}

function metaParts(run: RunSummary, costsVisible: boolean): string[] {
  const parts: string[] = [];
  if (isCloudRun(run)) {
    const status = run.result == null ? run.cloud_stage || run.cloud_status || "syncing" : null;
    parts.push((status ? `Cloud · ${status}` : "Cloud").replace(/_/g, " "));
  }
  parts.push(runAge(run.mtime_ms));
  if (run.result != null) {
    const cost = field(run.result, "cost_usd");
    if (costsVisible && typeof cost === "number") parts.push(`$${cost.toFixed(4)}`);
    const duration = field(run.result, "duration_ms");
    if (typeof duration === "number") parts.push(`${(duration / 1000).toFixed(1)}s`);
    const tools = field(run.result, "tool_call_count");
    if (typeof tools === "number") parts.push(`${tools} tools`);
  }
  return parts;
}

function RowButton({
  title,
  label,
  onClick,
  children,
}: {
  title: string;
  label: string;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button type="button" className="icon-btn" title={title} aria-label={label} onClick={onClick}>
      {children}
    </button>
  );
}

export function HistoryRow(props: HistoryRowProps) {
  const { run, facts, costsVisible, expanded, canPreview, pendingResponse } = props;
  const label = runLabel(run);
  const url = field(run.result, "url");
  const urlText = typeof url === "string" && url ? url : null;
  const reason = run.result != null ? field(run.result, "reason") : undefined;
  const reasonText =
    typeof reason === "string" && reason ? (costsVisible ? reason : hideSpendCap(reason)) : null;
  const response = pendingResponse ?? facts?.response ?? "none";
  const showResponse = !!facts?.rowId && facts.outcome === "applied";
  const meta = metaParts(run, costsVisible);
  // A reason says why a run failed, or only how it went ("application submitted and confirmed
  // by the employer"): the latter is not shown as an error.
  const reasonIsBad = label.tone === "danger" || label.tone === "warn";
  return (
    <div className="history-row">
      <Pill tone={label.tone}>{label.label}</Pill>
      <div className="history-main">
        <div className="history-url" title={urlText ?? run.name}>
          {run.job?.title || urlText || run.name}
          {run.job?.company && <span className="text-muted"> · {run.job.company}</span>}
        </div>
        <div className="history-meta">
          {meta.map((part, i) => (
            <span key={i}>
              {i > 0 && <span className="meta-sep">·</span>}
              {part}
            </span>
          ))}
          {reasonText && (
            <span className={reasonIsBad ? "text-bad" : undefined}>
              <span className="meta-sep">·</span>
              {reasonText}
            </span>
          )}
        </div>
        {facts && facts.projects.length > 0 && (
          <div className="history-projects" aria-label="Projects on this resume">
            {facts.projects.map((project) =>
              project.url ? (
                <button
                  key={project.id}
                  type="button"
                  className="chip"
                  title={project.title}
                  onClick={() => void openExternal(project.url!).catch(() => undefined)}
                >
                  {project.name}
                </button>
              ) : (
                <span key={project.id} className="chip" title={project.title}>
                  {project.name}
                </span>
              ),
            )}
          </div>
        )}
        {showResponse && (
          <div className="history-response">
            <Select
              className="response-select"
              aria-label="Employer response"
              value={response}
              disabled={pendingResponse !== null}
              options={RESPONSES.map(([value, text]) => ({ value, label: text }))}
              onChange={(event) => props.onRespond(event.target.value as EmployerResponse)}
            />
            {response !== "none" && pendingResponse === null && props.respondedAgo && (
              <span className="history-response-at">recorded {props.respondedAgo}</span>
            )}
          </div>
        )}
      </div>
      <div className="history-actions">
        {canPreview && (
          <button
            type="button"
            className={cx("icon-btn", expanded && "is-active")}
            title="Preview the documents this run submitted"
            aria-label="Preview documents"
            aria-expanded={expanded}
            onClick={props.onTogglePreview}
          >
            <Eye size={15} aria-hidden="true" />
          </button>
        )}
        {run.cover_letter_pdf && (
          <RowButton
            title="Open the cover letter this run submitted"
            label="Open cover letter"
            onClick={props.onOpenCoverLetter}
          >
            <FileText size={15} aria-hidden="true" />
          </RowButton>
        )}
        <RowButton title="Open run folder" label="Open run folder" onClick={props.onOpenFolder}>
          <FolderOpen size={15} aria-hidden="true" />
        </RowButton>
        <RowButton title="Screenshots" label="Open screenshots" onClick={props.onOpenScreenshots}>
          <Camera size={15} aria-hidden="true" />
        </RowButton>
      </div>
    </div>
  );
}
