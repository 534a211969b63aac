// The scripted life of stand-in cloud jobs: queued, then running through a
// few stages (at most `lanes` jobs of a batch at once), then ended as the
// word in the posting link asks. One tick advances every batch by a step.
import { randomUUID } from 'node:crypto';
import { outcomeFor } from './outcomes.js';

export const STAGES = ['reading_posting', 'writing_documents', 'filling_form', 'reviewing_answers', 'submitting'];
const ACTIVE = new Set(['queued', 'running', 'needs_auth']);

const stepEvents = ['cloud_lease_started', 'opened_posting', 'documents_written', 'form_filled', 'answers_reviewed', 'submit_clicked'];

export function newJob({ url, job_id }, dryRun) {
  const outcome = outcomeFor(url, dryRun);
  const job = {
    id: randomUUID(),
    url,
    job_id: job_id ?? null,
    status: 'queued',
    stage: 'queued',
    reason: '',
    started_at: null,
    finished_at: null,
    events: [],
    result: null,
    stageIndex: 0,
    outcome,
    // "longrun" in the link writes enough events for several step chunks.
    extraEvents: /longrun/i.test(url) ? 230 : 0,
  };
  addEvent(job, 'cloud_job_reserved', {});
  return job;
}

export function addEvent(job, event, data) {
  job.events.push({ seq: job.events.length + 1, at: new Date().toISOString(), event, data });
}

const isActive = (job) => ACTIVE.has(job.status);
export const batchIsActive = (batch) => batch.jobs.some(isActive);

function finish(job, dryRun) {
  const { outcome } = job;
  job.status = outcome.status;
  job.stage = outcome.status === 'finished' ? 'completed' : outcome.status;
  job.reason = outcome.reason;
  job.finished_at = new Date().toISOString();
  job.result = {
    result_code: outcome.result_code,
    submission_confirmed: outcome.submission_confirmed,
    submitted_incident: false,
    submission_attempted: outcome.result_code === 'APPLIED',
    ...(outcome.submission_outcome ? { submission_outcome: outcome.submission_outcome } : {}),
    halted_by: null,
    reason: outcome.reason,
    cost_usd: 0.0312,
    model: 'stand-in-model',
    dry_run: dryRun,
    history_synced: true,
    staffing_synced: false,
    staffing_application_id: null,
    duration_ms: 4200,
    tool_call_count: 14,
  };
  addEvent(job, 'cloud_claim_settled', { reason: outcome.reason });
}

function advance(batch, job) {
  if (job.outcome.hang && job.stageIndex >= STAGES.length - 1) return;
  job.stageIndex += 1;
  if (job.stageIndex > STAGES.length) {
    finish(job, batch.dry_run);
    return;
  }
  job.stage = STAGES[job.stageIndex - 1];
  addEvent(job, stepEvents[job.stageIndex] ?? 'agent_turn', { stage: job.stage });
  if (job.stageIndex === 2) for (let i = 0; i < job.extraEvents; i++) addEvent(job, 'agent_turn', { turn: i + 1 });
}

/** One step of every batch. */
export function tick(batches) {
  for (const batch of batches.values()) {
    let running = batch.jobs.filter((j) => j.status === 'running').length;
    for (const job of batch.jobs) {
      if (job.status === 'running') advance(batch, job);
      else if (job.status === 'queued' && running < batch.lanes) {
        if (job.outcome.needsAuth && !job.authorized) {
          job.status = 'needs_auth';
          job.stage = 'needs_auth';
          job.reason = 'sign in again to continue this application';
          continue;
        }
        job.status = 'running';
        job.started_at = new Date().toISOString();
        job.stage = 'starting';
        addEvent(job, 'cloud_lease_started', {});
        running += 1;
      }
    }
  }
}

export function cancelBatch(batch) {
  for (const job of batch.jobs) {
    if (!isActive(job)) continue;
    job.status = 'cancelled';
    job.stage = 'cancelled';
    job.reason = 'Cancelled by the operator.';
    job.finished_at = new Date().toISOString();
    addEvent(job, 'cloud_lease_lost', { reason: job.reason });
  }
}

export function resumeBatch(batch) {
  for (const job of batch.jobs) {
    if (job.status !== 'needs_auth') continue;
    job.authorized = true;
    job.status = 'queued';
    job.stage = 'queued';
    job.reason = '';
  }
}

/** The job as the server reports it (no private bookkeeping). */
export function publicJob(job, summary) {
  const { id, url, job_id, status, stage, reason, started_at, finished_at, result } = job;
  return { id, url, job_id, status, stage, reason, started_at, finished_at, events: summary ? job.events.slice(-50) : job.events, result };
}

export function publicBatch(batch, summary = false) {
  const { id, owner, candidate_user_id, dry_run, created_at, lanes, transfer_id } = batch;
  return { id, owner, candidate_user_id, dry_run, created_at, lanes, ...(transfer_id ? { transfer_id } : {}), jobs: batch.jobs.map((j) => publicJob(j, summary)) };
}
