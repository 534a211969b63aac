// The queue page through the real program and the stand-in worker: a batch of three postings
// runs while the backend refuses writes to application_runs and run telemetry, the rows and
// reports wait in the durable outboxes across a restart of the program, and all of them arrive
// once the backend is back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { DEFAULT_SERVICE_KEY } from '../../testkit/backend/keys.js';
import { desktopProgram } from './desktopProgram.mjs';
import { applyToAll, clickTab, openQueue as openQueuePage, queuePasted, saveScreenshot, until } from './pageSteps.mjs';

const program = desktopProgram('queue', {
  env: { PELBROOK_STANDIN_DELAY_MS: '40' },
  setUp: () => program.signInAs(CANDIDATE, { skipTour: true }),
});
const OUTBOX = 'application_run_sync_outbox_v1';
const TELEMETRY_OUTBOX = 'application_telemetry_outbox_v1';
const CANDIDATE = 'jordan.lee@pelbrook.test';
// The stand-in worker picks the outcome by a word in the path: none, "fail", "captcha".
const POSTINGS = [
  'https://boards.greenhouse.io/acme/jobs/41',
  'https://boards.greenhouse.io/fail/jobs/42',
  'https://boards.greenhouse.io/captcha/jobs/43',
];

const settings = () => {
  const file = join(program.dataDir, 'settings.json');
  return existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : {};
};

const backend = () => program.services.info.backend;
const outage = (method, body) =>
  fetch(`${backend().url}/__test/outages`, { method, body: body && JSON.stringify(body) });

const runRows = (runIds) => program.runRowsAs(CANDIDATE, runIds);

/** The telemetry the backend received for the runs, read with the secret key. */
async function telemetryOf(runIds) {
  const query = `select=client_run_id,action,payload&client_run_id=in.(${runIds.join(',')})&order=id`;
  return fetch(`${backend().url}/rest/v1/application_run_telemetry?${query}`, {
    headers: { apikey: DEFAULT_SERVICE_KEY, authorization: `Bearer ${DEFAULT_SERVICE_KEY}` },
  }).then((r) => r.json());
}

const openQueue = () => openQueuePage(program.session);

test('a batch run while the backend refuses run rows loses none of them, across a restart', async () => {
  let { session } = program;
  await openQueue();
  await queuePasted(session, POSTINGS);

  assert.equal((await outage('POST', { table: 'application_runs' })).status, 201);
  assert.equal((await outage('POST', { rpc: 'ingest_application_run_telemetry' })).status, 201);
  await applyToAll(session, 3);
  await session.waitFor('return document.querySelectorAll(".lane-card.is-live").length > 0', 30000);
  await saveScreenshot(session, 'queue-running');

  // Every run ends; none of the rows could be written, so all three wait in the outbox.
  await session.waitFor('return document.querySelectorAll(".recent-row").length === 3', 120000);
  await until(() => (settings()[OUTBOX] ?? []).length === 3, 30_000, 'three rows in the outbox');
  await session.waitFor('return document.body.textContent.includes("Outcome not synced")', 30000);
  await saveScreenshot(session, 'queue-finished');
  const runIds = settings()[OUTBOX].map((entry) => entry.row.run_id);
  assert.deepEqual(await runRows(runIds), []);
  assert.deepEqual(await telemetryOf(runIds), []);
  assert.ok((settings()[TELEMETRY_OUTBOX] ?? []).length >= 6, 'start and finish reports wait too');

  // The program stops with the rows still queued; the backend comes back meanwhile.
  await session.stop();
  assert.equal(settings()[OUTBOX].length, 3);
  await outage('DELETE');

  // A new start delivers them: the page's mount sends every row that is due, and any row still
  // waiting out its retry pause goes with the next delivery after it.
  session = await program.start();
  await openQueue();
  await until(
    async () => {
      const queued = [...(settings()[OUTBOX] ?? []), ...(settings()[TELEMETRY_OUTBOX] ?? [])];
      if (queued.length === 0) return true;
      if (queued.every((entry) => entry.next_attempt_at <= Date.now())) {
        await clickTab(session, 'Recent work');
        await openQueue();
        await new Promise((resolve) => setTimeout(resolve, 2000));
      }
      return false;
    },
    200_000,
    'both outboxes to empty',
  ).catch((error) => {
    const left = [...(settings()[OUTBOX] ?? []), ...(settings()[TELEMETRY_OUTBOX] ?? [])].map((e) => ({ attempts: e.attempts, dueInMs: e.next_attempt_at - Date.now() }));
    throw new Error(`${error.message}; still queued: ${JSON.stringify(left)}`);
  });
  const rows = await runRows(runIds);
  const byRun = Object.fromEntries(rows.map((row) => [row.run_id, row]));
  assert.deepEqual(
    runIds.map((id) => byRun[id]?.outcome).sort(),
    ['applied', 'failed_form', 'parked_captcha'],
  );
  for (const row of rows) assert.ok(Number.isInteger(row.tool_count) && Number.isInteger(row.duration_ms));

  // Each run reported one start, its events and one finish. (The worker's last event may reach
  // the page after the run's answer, so a batch can follow the finish.)
  const reports = await telemetryOf(runIds);
  for (const id of runIds) {
    const actions = reports.filter((r) => r.client_run_id === id).map((r) => r.action);
    assert.equal(actions[0], 'start', `${id}: ${actions}`);
    assert.equal(actions.filter((a) => a === 'finish').length, 1, `${id}: ${actions}`);
    assert.ok(actions.includes('batch'), `${id}: ${actions}`);
    const finish = reports.find((r) => r.client_run_id === id && r.action === 'finish');
    assert.equal(finish.payload.outcome, byRun[id].outcome);
  }
});
