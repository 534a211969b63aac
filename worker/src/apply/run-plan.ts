// Everything a stand-in run will do, decided up front as plain data: the
// events in order, when the run folder is written, how it ends and what it
// answers. The executor only plays the plan back.
import type { TextDocument } from "../pdf/text-pdf";
import { agentTurns, turnCost } from "./agent-turns";
import type { ApplyArgs } from "./apply-args";
import { coverLetter, coverLetterParagraphs, tailoredResume, wordCount } from "./documents";
import { jobFromUrl, type JobDescription } from "./job-from-url";
import { RUN_FILES, runFilePath } from "./run-folder";
import type { ResultCode, Scenario } from "./scenario";

export type Step =
  | { kind: "event"; event: string; data: Record<string, unknown> }
  | { kind: "write-job" }
  | { kind: "write-documents" }
  | { kind: "crash" }
  | { kind: "hang" };

export interface PlannedResult {
  result_code: ResultCode;
  reason: string;
  retry_after_ms?: number;
  submission_confirmed: boolean;
  submitted_incident: boolean;
  submission_attempted: boolean;
  submission_outcome: string;
  dry_run: boolean;
  cost_usd: number;
  tool_call_count: number;
  model_used: string;
  url: string;
  client_run_id: string;
  run_dir: string;
  duplicate?: { channel: string; at: string; checked: string[] };
}

export interface RunPlan {
  steps: Step[];
  result: PlannedResult;
  job: JobDescription;
  resume: TextDocument;
  letter: TextDocument | null;
}

// Keyword coverage is a percentage, as the minimum the page asks for.
const RESUME_COVERAGE = 86;
const DAY_MS = 86_400_000;

const event = (name: string, data: Record<string, unknown> = {}): Step => ({ kind: "event", event: name, data });

const cents = (usd: number) => Math.round(usd * 10_000) / 10_000;

function fillReason(template: string, job: JobDescription, now: Date): string {
  const blockedUntil = new Date(now.getTime() + 90 * DAY_MS).toISOString().slice(0, 10);
  return template.replaceAll("{company}", job.company).replaceAll("{blocked_until}", blockedUntil);
}

export function planRun(args: ApplyArgs, scenario: Scenario, now: Date): RunPlan {
  const job = jobFromUrl(args.url);
  const checked = args.partnerConnector?.name === "tovren" ? ["pelbrook", "tovren"] : ["pelbrook"];
  const practice = scenario.resultCode === "DRY_RUN_OK";
  const letterParagraphs = args.generateCoverLetter ? coverLetterParagraphs(job, args.letterSalutation) : null;

  const steps: Step[] = [event("profile_loaded", { has_resume: true }), event("dedup_checked", { checked })];
  let cost = 0;
  let toolCalls = 0;

  if (scenario.reach === "browser") {
    const resumePath = runFilePath(args.runDir, RUN_FILES.resume);
    const letterPath = letterParagraphs ? runFilePath(args.runDir, RUN_FILES.coverLetter) : null;
    steps.push(
      { kind: "write-job" },
      event("application_artifacts_started", { minimum_coverage: args.minimumCoverage, parallel: true }),
      ...resumeSteps(scenario, args.model),
      event("projects_selected", {
        project_ids: ["checkout-rebuild", "support-triage"],
        names: ["Checkout rebuild", "Support triage playbook"],
        scores: [0.82, 0.64],
        reasons: [["ownership end to end", "customer impact"], ["clear written communication"]],
        urls: [null, null],
        skipped_reason: null,
      }),
      letterParagraphs
        ? event("cover_letter_tailored", { words: wordCount(letterParagraphs), model: args.model, on_demand: false })
        : event("cover_letter_skipped", { on_demand: false }),
      { kind: "write-documents" },
      event("application_artifacts_ready", {
        resume_path: resumePath,
        cover_letter_path: letterPath,
        coverage: RESUME_COVERAGE,
        resume_level: 2,
      }),
    );
    if (args.profileUserId) {
      steps.push(
        event("documents.persisted", {
          resumeDocumentId: `standin-resume-${args.clientRunId.slice(0, 8)}`,
          ...(letterPath ? { coverLetterDocumentId: `standin-letter-${args.clientRunId.slice(0, 8)}` } : {}),
        }),
      );
    }
    steps.push(event("run_started", { run_dir: args.runDir, url: args.url, headless: args.headless }));

    const turns = agentTurns({
      script: scenario.script,
      submission: scenario.submission,
      practice,
      withLetter: letterParagraphs !== null,
    });
    turns.forEach((turn, index) => {
      cost = cents(cost + turnCost(turn));
      if (turn.event === "tool") toolCalls += 1;
      const detail = turn.event === "tool" ? { tool: turn.tool, name: turn.tool, ok: turn.ok } : { text: turn.text };
      steps.push(event("agent_turn", { event: turn.event, ...detail, turn: index + 1, cost_usd: cost }));
    });

    if (scenario.budgetWarning) {
      steps.push(event("budget_warning"), event("agent_turn", { event: "budget_warning", turn: turns.length + 1 }));
    }
    if (scenario.ending === "crash") steps.push({ kind: "crash" });
    if (scenario.ending === "hang") steps.push({ kind: "hang" });

    const connector = args.partnerConnector;
    if (connector && scenario.submission === "confirmed") {
      const data = { ok: true, row_id: `standin-${args.clientRunId.slice(0, 8)}` };
      steps.push(event(connector.event, connector.event === "tovren_logged" ? data : { connector: connector.name, ...data }));
    } else if (connector) {
      steps.push(event("connector_skipped", { connector: connector.name, reason: "run_not_submitted" }));
    }
  }

  const result: PlannedResult = {
    result_code: scenario.resultCode,
    reason: fillReason(scenario.reason, job, now),
    ...(scenario.retryAfterMs === undefined ? {} : { retry_after_ms: scenario.retryAfterMs }),
    submission_confirmed: scenario.submission === "confirmed",
    submitted_incident: false,
    submission_attempted: scenario.submission !== "none",
    submission_outcome: submissionOutcome(scenario, practice),
    dry_run: args.dryRun,
    cost_usd: cost,
    tool_call_count: toolCalls,
    model_used: args.model,
    url: args.url,
    client_run_id: args.clientRunId,
    run_dir: args.runDir,
    ...(scenario.duplicate
      ? { duplicate: { channel: "pelbrook", at: new Date(now.getTime() - 30 * DAY_MS).toISOString(), checked } }
      : {}),
  };

  return {
    steps,
    result,
    job,
    resume: tailoredResume(job),
    letter: letterParagraphs ? coverLetter(job, letterParagraphs) : null,
  };
}

/** The resume steps: tailored by default, or the candidate's upload as it is. */
function resumeSteps(scenario: Scenario, model: string): Step[] {
  if (scenario.resume === "uploaded") return [event("uploaded_resume_selected")];
  return [
    ...(scenario.resume === "not-pdf" ? [event("uploaded_resume_not_pdf")] : []),
    event("resume_variant_selected", { name: "Default", variant_id: "default" }),
    event("resume_tailored", { coverage: RESUME_COVERAGE, model }),
  ];
}

function submissionOutcome(scenario: Scenario, practice: boolean): string {
  if (scenario.submission === "confirmed") return "applied";
  if (scenario.submission === "unconfirmed") return "unconfirmed";
  return practice ? "dry_run" : "not_submitted";
}
