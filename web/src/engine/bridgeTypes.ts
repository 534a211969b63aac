// Records exchanged with the desktop host and its worker. Host records use snake_case keys.

/** Payload of the host event "bridge_event": one progress event of the worker. */
export interface BridgeEventPayload {
  /** The id the worker put on the event; for application runs the run's client_run_id. */
  request_id: unknown;
  event: string;
  data: unknown;
}

export type WorkerMode = "override" | "bundled" | "dev-repo" | "none" | "";

export interface BridgeDiagnostics {
  mode: WorkerMode;
  command: string;
  cwd: string;
  node_exists: boolean;
  bridge_exists: boolean;
  last_error: string | null;
}

export interface JobSummary {
  title: string | null;
  company: string | null;
  location: string | null;
}

/** One run of the history, as the host's list_runs reports it (newest first). */
export interface RunSummary {
  run_dir: string;
  name: string;
  result: unknown;
  mtime_ms: number;
  job: JobSummary | null;
  resume_pdf: string | null;
  cover_letter_pdf: string | null;
  cloud_run_id: string | null;
  cloud_status: string | null;
  cloud_stage: string | null;
  server_run_id: string | null;
}

export interface WorkerHealth {
  status: string;
  version: string;
}

export interface ClaudePlanStatus {
  installed: boolean;
  signed_in: boolean;
  email: string | null;
  plan: string | null;
  reason: string | null;
}

export type JsonObject = { [key: string]: unknown };

/** The worker's "apply" parameters; their members are built by the apply-arguments module. */
export type ApplyArgs = JsonObject;

/** The worker's "apply" reply when a run ends; read by the lane state. */
export type ApplyResult = JsonObject;
