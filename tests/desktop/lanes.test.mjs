// Applying in lanes through the real program and the stand-in worker: a batch of three
// postings in two lanes reaches its three outcomes, each lane sees only its own worker events,
// and a restart in the middle of a batch leaves exactly the postings that were never sent in
// the queue (runs already sent are recorded, never started again by themselves).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startLocalServices } from '../../web/tests/browser/localServices.mjs';
import { DesktopSession } from './webdriver.mjs';
import { programPath } from './paths.mjs';

const home = mkdtempSync(join(tmpdir(), 'pelbrook-lanes-'));
const dataDir = join(home, 'data', 'com.pelbrook.desktop');
const env = {
  XDG_DATA_HOME: join(home, 'data'),
  XDG_STATE_HOME: join(home, 'state'),
  HOME: home,
  // Runs long enough (about 5 s) that the second lane starts while the first one still runs.
  PELBROOK_STANDIN_DELAY_MS: '250',
};
const JOURNAL = 'apply_lane_journal_v1';
let services;
let session;
let candidate;

const settings = () => {
  const file = join(dataDir, 'settings.json');
  return existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : {};
};

/** Runs `body` in the page with `e` bound to the engine handle; answers its value. */
async function engine(body, args = []) {
  const answer = await session.executeAsync(
    `const done = arguments[arguments.length - 1];
     const e = window.__pelbrookEngine;
     (async () => { ${body} })().then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error) }));`,
    args,
  );
  assert.equal(answer.ok, true, answer.error);
  return answer.value;
}

async function until(check, timeoutMs, what) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}

async function startProgram() {
  session = await DesktopSession.start({ binary: programPath, env });
  await session.waitFor('return typeof window.__pelbrookDispatch === "function" && !!window.__pelbrookEngine');
  // Every worker event the host hands to the page, kept for the routing check.
  await session.execute(`
    const pageDispatch = window.__pelbrookDispatch;
    window.__workerEvents = [];
    window.__pelbrookDispatch = (event, payload) => {
      if (event === 'bridge_event') window.__workerEvents.push(payload);
      pageDispatch(event, payload);
    };
  `);
}

before(async () => {
  services = await startLocalServices();
  await startProgram();
  await session.waitFor('return location.pathname === "/signin" && !!document.querySelector("#signin-email")', 30000);
  const { email, password } = services.info.accounts.find((a) => a.email === 'jordan.lee@pelbrook.test');
  await session.type('#signin-email', email);
  await session.type('#signin-password', password);
  await session.click('.signin-card button[type="submit"]');
  await session.waitFor('return !!document.querySelector(".shell-bar")', 30000);
  candidate = await engine('return e.signedInUser();');
  assert.ok(candidate, 'signed in');
});

after(async () => {
  await session?.stop();
  await services?.stop();
});

const posting = (path) => `https://jobs.example.com/acme/${path}`;

test('a batch of three postings in two lanes: applied, failed, deferred and retried', async () => {
  const urls = [posting('ok/1'), posting('fail/2'), posting('busy/3')];
  assert.equal(await engine('return e.add(arguments[0], arguments[1]);', [candidate, urls]), 3);
  await engine('e.setLaneCount(2); e.startBatch(arguments[0]);', [candidate]);

  // The busy posting waits the runner's shortest deferral (130 s) before its second try.
  const state = await until(
    () => engine('const s = e.state(); return s.batch && !s.batch.active && s.recent.length >= 4 ? s : null;'),
    240_000,
    'the batch to finish',
  );
  const codes = (url) =>
    state.recent.filter((lane) => lane.url === url).map((lane) => lane.result?.result_code).reverse();
  assert.deepEqual(codes(urls[0]), ['APPLIED']);
  assert.deepEqual(codes(urls[1]), ['FAILED']);
  assert.deepEqual(codes(urls[2]), ['DEFERRED', 'APPLIED']);
  assert.deepEqual(new Set(state.recent.map((lane) => lane.laneId)), new Set([0, 1]));
  const notices = await engine('return e.notices;');
  assert.ok(notices.some((n) => n.type === 'deferred' && n.url === urls[2] && !n.parked), JSON.stringify(notices));
  assert.deepEqual(await engine('return e.queue(arguments[0]);', [candidate]), []);

  // Each lane holds exactly the events the worker sent under its run id, in order.
  const sent = await session.execute('return window.__workerEvents');
  for (const lane of state.recent) {
    const own = sent.filter((payload) => payload.request_id === lane.clientRunId).map((payload) => payload.event);
    assert.ok(own.length > 0, `events reached run ${lane.clientRunId}`);
    assert.deepEqual(lane.events.map((event) => event.name), own, lane.url);
  }
});

test('after a restart mid-batch the queue holds exactly the postings whose runs were not sent', async () => {
  const running = [posting('hang/10'), posting('hang/11')];
  const waiting = [posting('later/12'), posting('later/13')];
  await engine('return e.add(arguments[0], arguments[1]);', [candidate, [...running, ...waiting]]);
  await engine('e.setLaneCount(2); e.startBatch(arguments[0]);', [candidate]);
  await until(
    () =>
      engine(
        'const s = e.state(); return s.lanes.every((lane) => lane && lane.events.some((x) => x.name === "run_started"));',
      ),
    60_000,
    'both lanes to reach the browser',
  );
  const journal = settings()[JOURNAL];
  assert.deepEqual(journal.map((record) => [record.entry.url, Boolean(record.sent)]).sort(), running.map((url) => [url, true]));

  await session.stop();
  await startProgram();
  await session.waitFor('return !!document.querySelector(".shell-bar")', 30000);
  await until(() => (settings()[JOURNAL] ?? []).length === 0, 30_000, 'the interrupted lanes to be settled');
  const queue = settings()[`apply_queue_v3:${candidate}`];
  assert.deepEqual(queue.entries.map((entry) => entry.url), waiting);
});
