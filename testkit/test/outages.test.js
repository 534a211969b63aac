// The outage switch: writes to one table (or calls of one procedure) fail for
// a while, reads keep working, and service comes back by itself or when cleared.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { after, before, beforeEach, it } from 'node:test';
import { createOutages } from '../backend/outages.js';
import { backendForTests, signedIn, userIdOf } from './helpers.js';

let backend;
let candidate;
let uid;

before(async () => {
  backend = await backendForTests();
  candidate = await signedIn(backend, 'candidate');
  uid = userIdOf(backend, 'candidate');
});
after(() => backend.stop());
beforeEach(() => fetch(`${backend.url}/__test/outages`, { method: 'DELETE' }));

const outage = (spec) => fetch(`${backend.url}/__test/outages`, { method: 'POST', body: JSON.stringify(spec) });
const runRow = () => ({
  user_id: uid, run_id: randomUUID(), outcome: 'applied', result_code: 'APPLIED', job_url: 'https://boards.greenhouse.io/acme/jobs/1',
  model: null, cost_usd: 0, tool_count: 0, duration_ms: 0, dry_run: false, started_at: new Date().toISOString(),
});
const upsert = (row) => candidate.sb.from('application_runs').upsert(row, { onConflict: 'user_id,run_id' });

it('refuses writes to the table with 503 until cleared, while reads and other tables still answer', async () => {
  assert.equal((await outage({ table: 'application_runs' })).status, 201);
  const row = runRow();
  for (let i = 0; i < 3; i += 1) assert.equal((await upsert(row)).status, 503);
  const read = await candidate.sb.from('application_runs').select('id').eq('user_id', uid).limit(1);
  assert.equal(read.error, null);
  const telemetry = await candidate.sb.rpc('ingest_application_run_telemetry', {
    p_action: 'heartbeat', p_client_run_id: randomUUID(), p_candidate_user_id: uid, p_payload: {},
  });
  assert.equal(telemetry.error, null);

  await fetch(`${backend.url}/__test/outages`, { method: 'DELETE' });
  assert.equal((await upsert(row)).error, null);
  const stored = await candidate.sb.from('application_runs').select('run_id').eq('run_id', row.run_id);
  assert.deepEqual(stored.data, [{ run_id: row.run_id }]);
});

it('an outage of a procedure fails its calls and ends by itself after forMs', async () => {
  await outage({ rpc: 'ingest_application_run_telemetry', forMs: 300 });
  const call = () => candidate.sb.rpc('ingest_application_run_telemetry', {
    p_action: 'heartbeat', p_client_run_id: randomUUID(), p_candidate_user_id: uid, p_payload: {},
  });
  assert.equal((await call()).status, 503);
  await new Promise((r) => setTimeout(r, 350));
  assert.equal((await call()).error, null);
});

it('refuses malformed outages', async () => {
  for (const spec of [{}, { table: 'a', rpc: 'b' }, { table: 'x; drop' }, { table: 'a', forMs: -1 }, { table: 'a', status: 200 }]) {
    assert.equal((await outage(spec)).status, 400, JSON.stringify(spec));
  }
});

it('expires on the clock and a second outage of one table replaces the first', () => {
  let t = 1000;
  const outages = createOutages({ now: () => t });
  outages.add({ table: 'application_runs', forMs: 100 });
  outages.add({ table: 'application_runs', forMs: 500 });
  assert.equal(outages.list().length, 1);
  assert.equal(outages.match('GET', '/rest/v1/application_runs'), null);
  assert.equal(outages.match('POST', '/rest/v1/application_runs_other'), null);
  t = 1400;
  assert.equal(outages.match('POST', '/rest/v1/application_runs').status, 503);
  t = 1500;
  assert.equal(outages.match('POST', '/rest/v1/application_runs'), null);
});
