// The run manifest in pages: the first page holds the plain files, the first
// screenshot page and the first step chunk; further pages continue the
// screenshots (by token) or the step chunks (after a chunk path).
import { pageRevision } from './runFiles.js';

const isScreenshot = (path) => path.startsWith('screenshots/');
const isStep = (path) => path.startsWith('cloud-steps/');
const entry = ({ path, sha256, size }) => ({ path, sha256, size });

export function manifestPage({ batch, job, artifacts, query, screenshotPage = 2 }) {
  const shots = artifacts.filter((a) => isScreenshot(a.path));
  const steps = artifacts.filter((a) => isStep(a.path));
  const plain = artifacts.filter((a) => !isScreenshot(a.path) && !isStep(a.path));
  const seqs = job.events.map((e) => e.seq);
  const stepInfo = (nextAfter) => ({
    next_after: nextAfter,
    first_sequence: seqs.length ? Math.min(...seqs) : 0,
    last_sequence: seqs.length ? Math.max(...seqs) : 0,
    legacy_numbering: false,
    needs_repair: false,
  });

  let listed;
  let screenshots = { next_after: '' };
  let stepsField = stepInfo('');
  const shotsAfter = query.get('screenshots_after');
  const stepsAfter = query.get('steps_after');
  const shotPage = (start) => {
    const page = shots.slice(start, start + screenshotPage);
    const more = start + screenshotPage < shots.length;
    return { page, next: more ? `shots:${start + screenshotPage}` : '' };
  };
  const stepPage = (index) => ({ page: steps.slice(index, index + 1), next: index + 1 < steps.length ? steps[index].path : '' });

  if (shotsAfter !== null) {
    const start = Number(/^shots:(\d+)$/.exec(shotsAfter)?.[1] ?? NaN);
    if (!Number.isInteger(start)) return { error: 'unknown screenshot token' };
    const { page, next } = shotPage(start);
    listed = page;
    screenshots = { next_after: next };
  } else if (stepsAfter !== null) {
    const index = steps.findIndex((s) => s.path === stepsAfter);
    if (index < 0) return { error: 'unknown step chunk' };
    const { page, next } = stepPage(index + 1);
    listed = page;
    stepsField = stepInfo(next);
  } else {
    const first = shotPage(0);
    const step = stepPage(0);
    listed = [...plain, ...first.page, ...step.page];
    screenshots = { next_after: first.next };
    stepsField = stepInfo(step.next);
  }
  const artifactsListed = listed.map(entry);
  return {
    page: {
      schema: 1,
      owner: batch.owner,
      candidate_user_id: batch.candidate_user_id,
      batch_id: batch.id,
      run_id: job.id,
      revision: pageRevision(artifactsListed),
      status: job.status,
      stage: job.stage,
      artifacts: artifactsListed,
      screenshots,
      steps: stepsField,
    },
  };
}
