// Plays a run plan back: one step per pause, events to the host, files into
// the run folder, and a cancelled ending whenever "cancel" arrives.
import { renderTextPdf } from "../pdf/text-pdf";
import { CancelledError, sleep, untilAborted } from "../util/sleep";
import { CANCEL_REASON, cancelledResult, completedResult, type ApplyResult } from "./apply-result";
import { processHealth } from "./process-health";
import { RUN_FILES, jsonText, writeRunFile } from "./run-folder";
import type { RunPlan, Step } from "./run-plan";

export interface RunDeps {
  /** Sends one event of this run to the host. */
  emit(event: string, data: unknown): void;
  stepDelayMs: number;
  signal: AbortSignal;
  /** Ends the whole process the way a worker that ran out of memory would. */
  crash(): void;
  activeApplies(): number;
}

export async function executeRun(plan: RunPlan, deps: RunDeps): Promise<ApplyResult> {
  const startedAt = Date.now();
  const runDir = plan.result.run_dir;
  const spent = { costUsd: 0, toolCalls: 0 };
  const elapsed = () => Date.now() - startedAt;

  const perform = async (step: Step): Promise<void> => {
    switch (step.kind) {
      case "event": {
        const data: Record<string, unknown> = { ...step.data };
        if (step.event === "agent_turn") {
          data.t = elapsed();
          if (data.event === "tool") spent.toolCalls += 1;
          if (typeof data.cost_usd === "number") spent.costUsd = data.cost_usd;
        }
        if (step.event === "run_started") data.process_health = processHealth(deps.activeApplies());
        deps.emit(step.event, data);
        return;
      }
      case "write-job":
        await writeRunFile(runDir, RUN_FILES.jobDescription, jsonText(plan.job));
        if (plan.letter) await writeRunFile(runDir, RUN_FILES.letterJobDescription, jsonText(plan.job));
        return;
      case "write-documents":
        await writeRunFile(runDir, RUN_FILES.resume, renderTextPdf(plan.resume));
        if (plan.letter) await writeRunFile(runDir, RUN_FILES.coverLetter, renderTextPdf(plan.letter));
        return;
      case "crash":
        deps.crash();
        return untilAborted(deps.signal);
      case "hang":
        return untilAborted(deps.signal);
    }
  };

  let result: ApplyResult;
  try {
    for (const step of plan.steps) {
      await sleep(deps.stepDelayMs, deps.signal);
      await perform(step);
    }
    result = completedResult(plan.result, elapsed(), processHealth(deps.activeApplies()));
  } catch (error) {
    if (!(error instanceof CancelledError)) throw error;
    deps.emit("run_cancelled", { reason: CANCEL_REASON });
    result = cancelledResult(plan.result, spent, elapsed(), processHealth(deps.activeApplies()));
  }

  // The folder is complete before the page hears that the run is over.
  await writeRunFile(runDir, RUN_FILES.result, jsonText(result));
  deps.emit("run_completed", result);
  return result;
}
