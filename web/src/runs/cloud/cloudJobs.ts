// Rules over the server's batches and jobs: which are active, which reached the employer, and
// which stopped before anything was sent and so go back to the local apply queue.
import type { CloudBatch, CloudJob, CloudReturnedJob } from "./cloudTypes";
import { cloudOrigin } from "./cloudOrigin";

const ACTIVE = new Set(["queued", "running", "needs_auth"]);
const RETURNABLE = new Set(["needs_review", "blocked", "cancelled", "finished"]);
const FINAL_CODES = new Set(["EXPIRED", "UNSUPPORTED_ATS"]);

export const BATCH_IDENTITY = "Cloud batch identity did not match this account";
export const STOPPED_BEFORE_SENT = "Cloud application stopped before it was sent.";

export const isActiveJob = (job: CloudJob): boolean => ACTIVE.has(job.status);
export const isActiveBatch = (batch: CloudBatch): boolean => batch.jobs.some(isActiveJob);

export function submittedInCloud(job: CloudJob, batchDryRun: boolean): boolean {
  const result = job.result;
  if (result?.submission_confirmed === true) return true;
  if (!result || batchDryRun || result.dry_run === true) return false;
  return result.result_code === "APPLIED" || result.submission_outcome === "applied";
}

const resultCode = (job: CloudJob): string =>
  typeof job.result?.result_code === "string" ? job.result.result_code : "";

function countsAsSubmitted(job: CloudJob, batchDryRun: boolean): boolean {
  const code = resultCode(job);
  return (
    submittedInCloud(job, batchDryRun) ||
    code.includes("DUPLICATE") ||
    code.includes("ALREADY_APPLIED")
  );
}

/** The run may have submitted: the result's reason, else the job's own, says so. */
function isUnconfirmed(job: CloudJob): boolean {
  if (job.result?.submission_outcome) return false;
  const reason =
    typeof job.result?.reason === "string"
      ? job.result.reason
      : typeof job.reason === "string"
        ? job.reason
        : "";
  return /^\s*submitted-unconfirmed:/i.test(reason);
}

/** Every batch must be the operator's and the candidate's; anything else stops the caller. */
export function checkBatchIdentity(
  batches: unknown,
  operator: string,
  candidate: string,
  message: string = BATCH_IDENTITY,
): CloudBatch[] {
  if (!Array.isArray(batches)) throw new Error(message);
  for (const batch of batches as CloudBatch[]) {
    if (
      !batch ||
      batch.owner !== operator ||
      batch.candidate_user_id !== candidate ||
      !Array.isArray(batch.jobs)
    ) {
      throw new Error(message);
    }
  }
  return batches as CloudBatch[];
}

export interface CloudReturnPlan {
  returned: CloudReturnedJob[];
  submittedUrls: string[];
}

/** Which jobs go back to the queue, and which links were submitted in the cloud. */
export function cloudReturnPlan(
  endpoint: string,
  batches: readonly CloudBatch[],
  canonical: (url: string) => string,
): CloudReturnPlan {
  const kept = new Set<string>();
  for (const batch of batches) {
    for (const job of batch.jobs) {
      if (countsAsSubmitted(job, batch.dry_run) || isActiveJob(job)) kept.add(canonical(job.url));
    }
  }
  const origin = cloudOrigin(endpoint);
  const returned: CloudReturnedJob[] = [];
  const submittedUrls: string[] = [];
  for (const batch of batches) {
    if (batch.dry_run) continue;
    for (const job of batch.jobs) {
      const submitted = countsAsSubmitted(job, batch.dry_run);
      if (submitted) submittedUrls.push(job.url);
      if (!RETURNABLE.has(job.status) || submitted || isUnconfirmed(job)) continue;
      const code = resultCode(job);
      if (FINAL_CODES.has(code) || code === "DRY_RUN_OK" || kept.has(canonical(job.url))) continue;
      returned.push({
        url: job.url,
        jobId: job.job_id ?? null,
        cloudFallback: {
          runId: job.id,
          batchId: batch.id,
          endpoint: origin,
          reason: job.reason || STOPPED_BEFORE_SENT,
          reviewRequired: false,
        },
      });
    }
  }
  return { returned, submittedUrls };
}
