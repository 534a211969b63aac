// A listed run for tests: a local run folder without result unless told otherwise.
import type { RunSummary } from "../../../engine/bridgeTypes";

let made = 0;

export function runSummary(over: Partial<RunSummary> = {}): RunSummary {
  made += 1;
  return {
    run_dir: `/data/runs/run-${made}`,
    name: `run-${made}`,
    result: null,
    mtime_ms: Date.now(),
    job: null,
    resume_pdf: null,
    cover_letter_pdf: null,
    cloud_run_id: null,
    cloud_status: null,
    cloud_stage: null,
    server_run_id: null,
    ...over,
  };
}
