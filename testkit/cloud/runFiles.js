// The files one stand-in cloud run has produced so far, as the server lists
// them in its manifest: path, bytes, digest and size.
import { createHash } from 'node:crypto';
import { screenshotPng, textPdf } from './files.js';

export const STEPS_PER_CHUNK = 100;

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
const jsonBytes = (value) => Buffer.from(`${JSON.stringify(value, null, 2)}\n`);

/** Title and company a posting link suggests: the host names the company, the path the role. */
export function postingFacts(url) {
  let parsed;
  try {
    parsed = new URL(url);
  } catch {
    return { title: 'Role', company: 'Employer', location: 'Remote' };
  }
  const hostWord = parsed.hostname.split('.').find((w) => !['www', 'jobs', 'boards', 'careers', 'apply'].includes(w)) ?? 'employer';
  const segments = parsed.pathname.split('/').filter(Boolean);
  const last = (segments.at(-1) ?? 'role').replace(/[^A-Za-z]+/g, ' ').trim() || 'role';
  const title = last.replace(/\b\w/g, (c) => c.toUpperCase());
  return { title, company: hostWord.charAt(0).toUpperCase() + hostWord.slice(1), location: 'Remote' };
}

export const stepChunkPath = (seq) => `cloud-steps/${String(Math.floor((seq - 1) / STEPS_PER_CHUNK) + 1).padStart(10, '0')}.json`;

function stepChunks(owner, batch, job) {
  const groups = new Map();
  for (const event of job.events) {
    const path = stepChunkPath(event.seq);
    if (!groups.has(path)) groups.set(path, []);
    groups.get(path).push(event);
  }
  return [...groups].map(([path, events]) => [path, jsonBytes({ schema: 1, owner, candidate_user_id: batch.candidate_user_id, batch_id: batch.id, run_id: job.id, events })]);
}

/** Every artifact of the run in a stable order: fixed files, screenshots, step chunks. */
export function runArtifacts(batch, job) {
  const facts = postingFacts(job.url);
  const files = [['resume-tailoring/job-description.json', jsonBytes({ ...facts, url: job.url })]];
  const progressed = job.status !== 'queued' && job.status !== 'needs_auth';
  if (progressed && job.stageIndex >= 2) {
    files.push(['resume-tailoring/tailored-resume.pdf', textPdf([`Tailored resume for ${facts.title}`, `${facts.company} · run ${job.id}`])]);
    files.push(['cover-letter-tailoring/cover-letter.pdf', textPdf([`Dear ${facts.company} team,`, `I am applying for ${facts.title}.`])]);
  }
  if (job.result) files.push(['result.json', jsonBytes({ ...job.result, url: job.url })]);
  if (job.result && job.result.result_code !== 'APPLIED' && job.result.result_code !== 'DRY_RUN_OK') {
    files.push(['failure-diagnostics.json', jsonBytes({ result_code: job.result.result_code, reason: job.result.reason, stage: job.stage })]);
  }
  const shots = Math.min(job.stageIndex, job.screenshotCount ?? 3);
  for (let i = 1; progressed && i <= shots; i++) {
    files.push([`screenshots/${String(i).padStart(3, '0')}_step_${i}.png`, screenshotPng(i + job.id.charCodeAt(0))]);
  }
  if (job.result && files.some(([p]) => p === 'failure-diagnostics.json')) files.push(['screenshots/failure-final.png', screenshotPng(99)]);
  files.push(...stepChunks(batch.owner, batch, job));
  return files.map(([path, bytes]) => ({ path, bytes, sha256: sha256(bytes), size: bytes.length }));
}

export const pageRevision = (entries) => sha256(entries.map((e) => `${e.path}:${e.sha256}`).join('\n')).slice(0, 16);
