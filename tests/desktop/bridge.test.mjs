// The worker bridge and the run history through the real program: the page
// starts the stand-in worker with its first request, receives the run's
// events, finds the run folder the worker left, and stops the worker.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { desktopProgram } from './desktopProgram.mjs';
import { invokeScript, pageCallFunction } from './webdriver.mjs';

const program = desktopProgram('bridge', {
  services: false,
  env: { PELBROOK_STANDIN_DELAY_MS: '0' },
  ready: 'return typeof window.__pelbrookDispatch === "function"',
  setUp: async () => {
    // Record every event the host sends while still handing it to the page.
    await program.session.execute(`
      const pageDispatch = window.__pelbrookDispatch;
      window.__events = [];
      window.__pelbrookDispatch = (event, payload) => { window.__events.push([event, payload]); pageDispatch(event, payload); };
    `);
  },
});
const { dataDir } = program;
const invoke = async (cmd, payload = {}) => program.session.executeAsync(invokeScript, [cmd, payload]);
// The member names of a reply's object (or of its record at `index`), read inside the page: the
// driver's own transport does not keep member order.
const replyKeys = (cmd, payload, index = null) =>
  program.session.executeAsync(
    `const [cmd, payload, index, done] = arguments;
     ${pageCallFunction}
     pageCall(cmd, payload).then((value) => done(Object.keys(index === null ? value : value[index])));`,
    [cmd, payload, index],
  );

test('the first request starts the worker and its reply reaches the page', async () => {
  const health = await invoke('bridge_request', { method: 'health' });
  assert.equal(health.ok, true, health.error);
  assert.equal(health.value.status, 'ok');
  const diagnostics = await invoke('bridge_diagnostics');
  assert.equal(diagnostics.ok, true);
  assert.equal(diagnostics.value.mode, 'dev-repo');
  assert.equal(diagnostics.value.last_error, null);
  // The page parses the host's text itself, so members keep the order the host wrote.
  assert.deepEqual(await replyKeys('bridge_diagnostics', {}), ['mode', 'command', 'cwd', 'node_exists', 'bridge_exists', 'last_error']);
});

test('a worker error reaches the page as the error text', async () => {
  const answer = await invoke('bridge_request', { method: 'no_such_method' });
  assert.equal(answer.ok, false);
  assert.match(answer.error, /no_such_method/);
});

test('an application run sends its events and leaves a run folder that list_runs finds', async () => {
  const clientRunId = '5f0c2a1e-7b3d-4c59-9e21-0a8b6c4d2e10';
  const runDir = join(dataDir, 'runs', 'apply_example-co_5f0c2a1e');
  mkdirSync(runDir, { recursive: true });
  const result = await invoke('bridge_request', {
    method: 'apply',
    params: { client_run_id: clientRunId, url: 'https://jobs.example.com/acme/123', run_dir: runDir },
  });
  assert.equal(result.ok, true, result.error);
  const events = await program.session.execute(
    'return window.__events.filter(([e, p]) => e === "bridge_event" && p.request_id === arguments[0]).map(([, p]) => p.event)',
    [clientRunId],
  );
  assert.ok(events.includes('run_started'), JSON.stringify(events));
  assert.equal(events.at(-1), 'run_completed');
  const logs = await program.session.execute('return window.__events.filter(([e]) => e === "bridge_log").length');
  assert.ok(logs > 0, 'worker log lines reach the page');

  const runs = await invoke('list_runs', {
    operatorUserId: '0b6f3c1d-2e4a-4f5b-8c7d-9e0f1a2b3c4d',
    candidateUserId: '0b6f3c1d-2e4a-4f5b-8c7d-9e0f1a2b3c4d',
    localRunIds: [clientRunId],
  });
  assert.equal(runs.ok, true, runs.error);
  const run = runs.value.find((r) => r.run_dir === runDir);
  assert.ok(run, JSON.stringify(runs.value));
  assert.ok(run.result, 'the run carries its result');
  assert.ok(run.resume_pdf?.endsWith('tailored-resume.pdf'));
  const query = {
    operatorUserId: '0b6f3c1d-2e4a-4f5b-8c7d-9e0f1a2b3c4d',
    candidateUserId: '0b6f3c1d-2e4a-4f5b-8c7d-9e0f1a2b3c4d',
    localRunIds: [clientRunId],
  };
  assert.deepEqual(await replyKeys('list_runs', query, 0), [
    'run_dir', 'name', 'result', 'mtime_ms', 'job', 'resume_pdf', 'cover_letter_pdf',
    'cloud_run_id', 'cloud_status', 'cloud_stage', 'server_run_id',
  ]);
});

test('shutdown stops the worker and the next request starts a new one', async () => {
  const stopped = await invoke('shutdown_bridge');
  assert.deepEqual(stopped, { ok: true, value: null });
  const again = await invoke('bridge_request', { method: 'health' });
  assert.equal(again.ok, true, again.error);
});
