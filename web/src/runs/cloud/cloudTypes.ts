// The cloud server's records as the page reads them.

export type CloudJobStatus =
  "queued" | "running" | "needs_auth" | "needs_review" | "blocked" | "cancelled" | "finished";

export interface CloudEvent {
  seq: number;
  at: string;
  event: string;
  data: Record<string, unknown>;
}

export interface CloudJobResult {
  result_code?: string | null;
  submission_confirmed?: boolean | null;
  submitted_incident?: boolean | null;
  submission_attempted?: boolean | null;
  submission_outcome?: string | null;
  halted_by?: string | null;
  reason?: string | null;
  cost_usd?: number | null;
  model?: string | null;
  dry_run?: boolean | null;
  history_synced?: boolean | null;
  staffing_synced?: boolean | null;
  staffing_application_id?: string | null;
  [key: string]: unknown;
}

export interface CloudJob {
  id: string;
  url: string;
  job_id?: string | null;
  status: CloudJobStatus | string;
  stage?: string | null;
  reason?: string | null;
  started_at?: string | null;
  finished_at?: string | null;
  events?: CloudEvent[];
  result?: CloudJobResult | null;
}

export interface CloudBatch {
  id: string;
  owner: string;
  candidate_user_id: string;
  dry_run: boolean;
  created_at: string;
  jobs: CloudJob[];
}

export interface CloudTransferJob {
  url: string;
  job_id?: string;
}

export interface CloudTransfer {
  batch_id: string;
  candidate_user_id: string;
  lanes: number;
  dry_run: boolean;
  jobs: CloudTransferJob[];
}

export interface CloudChunk extends CloudTransfer {
  transfer_id?: string;
  connector_token?: string | null;
}

export interface CloudCapacity {
  available_lanes: number;
  available_queue_slots: number;
}

export interface CloudHealth {
  artifact_sync?: boolean;
  max_lanes?: unknown;
  max_transfer_jobs?: unknown;
  capacity?: unknown;
  observer_web?: boolean;
  delegated_dry_runs?: boolean;
  delegated_execution?: boolean;
}

export interface CloudFallback {
  runId: string;
  batchId: string;
  endpoint: string;
  reason: string;
  reviewRequired: boolean;
}

export interface CloudReturnedJob {
  url: string;
  jobId: string | null;
  cloudFallback: CloudFallback;
}
