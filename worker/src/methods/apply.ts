import { linkForLog, parseApplyArgs } from "../apply/apply-args";
import { executeRun } from "../apply/run-executor";
import { planRun } from "../apply/run-plan";
import { scenarioFor } from "../apply/scenario";
import { PaddedResult } from "../bridge/frames";
import type { MethodHandler } from "../bridge/method-context";

// What a worker that runs out of heap prints before Node aborts it (exit 128 + SIGABRT).
const OUT_OF_MEMORY_LINE =
  "FATAL ERROR: Reached heap limit Allocation failed - JavaScript heap out of memory";
const ABORT_EXIT_STATUS = 134;
// Past the longest worker line the host reads (64 MiB), so it drops the answer.
const OVERSIZED_ANSWER_BYTES = 64 * 1024 * 1024 + 1024;

/** Links this worker deferred once ("busy" postings), so their next run goes through. */
const deferredOnce = new Set<string>();

export const apply: MethodHandler = async (params, ctx) => {
  const args = parseApplyArgs(params);
  const scenario = scenarioFor({ ...args, deferredBefore: deferredOnce.has(args.url) });
  if (scenario.resultCode === "DEFERRED") deferredOnce.add(args.url);
  const signal = ctx.runs.begin(args.clientRunId);
  ctx.log(`apply ${args.clientRunId}: ${scenario.word ?? "success"} run for ${linkForLog(args.url)}`);
  try {
    const result = await executeRun(planRun(args, scenario, new Date()), {
      emit: (event, data) => ctx.emit(args.clientRunId, event, data),
      stepDelayMs: ctx.config.stepDelayMs,
      signal,
      crash: () => ctx.crash(OUT_OF_MEMORY_LINE, ABORT_EXIT_STATUS),
      activeApplies: () => ctx.runs.size,
    });
    ctx.log(`apply ${args.clientRunId}: ${result.result_code}${result.halted_by ? ` (${result.halted_by})` : ""}`);
    return scenario.oversizedAnswer ? new PaddedResult({ ...result }, OVERSIZED_ANSWER_BYTES) : result;
  } finally {
    ctx.runs.end(args.clientRunId);
  }
};
