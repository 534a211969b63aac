// Applying in lanes through the real program and the stand-in worker: a batch of three
// postings in two lanes reaches its three outcomes, each lane sees only its own worker events,
// and a restart in the middle of a batch leaves exactly the postings that were never sent in
// the queue (runs already sent are recorded, never started again by themselves). Lanes
// cancelled while they get ready send nothing; a run that finished just before the program
// closed stays applied; and thirty two-posting batches each run both postings.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { desktopProgram } from './desktopProgram.mjs';
import { clickButton, engineCall, openQueue, tabScript, until } from './pageSteps.mjs';

// Runs that pass in a blink, for the tests that run many of them.
const FAST = { PELBROOK_STANDIN_DELAY_MS: '0' };
const JOURNAL = 'apply_lane_journal_v1';
const EMAIL = 'jordan.lee@pelbrook.test';
let session;
let candidate;
// Runs long enough (about 5 s) that the second lane starts while the first one still runs.
const program = desktopProgram('lanes', {
  env: { PELBROOK_STANDIN_DELAY_MS: '250' },
  startAtOnce: false,
  setUp: async () => {
    await startProgram();
    await program.signInAs(EMAIL);
    candidate = await engine('return e.signedInUser();');
    assert.ok(candidate, 'signed in');
  },
});

const settings = () => {
  const file = join(program.dataDir, 'settings.json');
  return existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : {};
};

const engine = (body, args) => engineCall(session, body, args);

async function startProgram(extraEnv = {}) {
  session = await program.start(extraEnv);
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

const posting = (path) => `https://jobs.example.com/acme/${path}`;
const outage = (method, body) =>
  fetch(`${program.services.info.backend.url}/__test/outages`, { method, body: body && JSON.stringify(body) });
const workerEventsOf = async (runId) =>
  (await session.execute('return window.__workerEvents')).filter((payload) => payload.request_id === runId);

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

test('lanes cancelled while they get ready send nothing to the worker', async () => {
  await openQueue(session);
  const urls = [posting('ready/30'), posting('ready/31')];
  await engine('await e.clear(arguments[0]); e.holdBuilds(); return e.add(arguments[0], arguments[1]);', [
    candidate,
    urls,
  ]);
  await engine('e.setLaneCount(2); e.startBatch(arguments[0], 50);', [candidate]);
  await until(
    () => engine('return e.state().lanes.every((lane) => lane && lane.status === "starting");'),
    10_000,
    'both lanes getting ready',
  );
  await session.waitFor('return document.querySelectorAll(".lane-card.is-live").length === 2');

  // The first lane through its card, the other with "Cancel all now".
  const cardButton = (title) =>
    session.execute(
      `const b = document.querySelector('.lane-card.is-live button[title="${title}"]'); b?.click(); return !!b;`,
    );
  assert.ok(await cardButton('Cancel this lane'));
  await until(() => cardButton('Really cancel this lane'), 5_000, 'the confirm button');
  await until(() => engine('return e.state().lanes[0]?.status === "cancelling";'), 5_000, 'the first lane cancelling');
  assert.ok(await clickButton(session, 'Cancel all now'));
  await until(
    () => engine('return e.state().lanes.every((lane) => lane?.status === "cancelling");'),
    5_000,
    'both lanes cancelling',
  );

  await engine('e.releaseBuilds();');
  const state = await until(
    () => engine('const s = e.state(); return s.batch && !s.batch.active && s.lanes.every((l) => !l) ? s : null;'),
    30_000,
    'the batch to end',
  );
  const ended = state.recent.filter((lane) => urls.includes(lane.url));
  assert.deepEqual(ended.map((lane) => lane.status), ['cancelled', 'cancelled']);
  assert.deepEqual((await engine('return e.sent;')).filter((url) => urls.includes(url)), []);
  for (const lane of ended) {
    assert.ok(lane.runDir, 'the arguments were built');
    assert.equal(existsSync(lane.runDir), false, `the worker made no folder for ${lane.url}`);
    assert.deepEqual(await workerEventsOf(lane.clientRunId), []);
  }
});

test('a program closed right after a run finished still shows it applied, and its row stays applied', async () => {
  const url = posting('closing/40');
  // While the backend refuses run rows, the finished run's row is still being written.
  assert.equal((await outage('POST', { table: 'application_runs' })).status, 201);
  await engine('e.setLaneCount(1); await e.add(arguments[0], [arguments[1]]); e.startBatch(arguments[0], 0);', [
    candidate,
    url,
  ]);
  const record = await until(
    () => (settings()[JOURNAL] ?? []).find((r) => r.entry.url === url && r.answered),
    60_000,
    "the worker's answer in the journal",
  );
  await session.stop();
  await outage('DELETE');
  assert.equal(record.answered.result.result_code, 'APPLIED');
  assert.equal(JSON.stringify(record).includes('access_token'), false, 'no session in the journal');
  const runId = record.sent.args.client_run_id;

  const rowOf = async () => (await program.runRowsAs(EMAIL, [runId]))[0];
  await startProgram();
  await until(() => (settings()[JOURNAL] ?? []).length === 0, 30_000, 'the interrupted run to be settled');
  assert.equal((await until(rowOf, 30_000, 'the run row')).outcome, 'applied');
  await session.waitFor('return !!document.querySelector(".shell-bar")', 30000);
  await until(
    async () => {
      await session.execute(`${tabScript('Recent work')}?.click()`);
      // Listed as submitted, with the employer's-response choice that only an applied row has.
      return session.execute(
        `return [...document.querySelectorAll('.history-row')].some((row) =>
           row.querySelector('.history-url')?.title === ${JSON.stringify(url)} &&
           row.textContent.startsWith('Submitted') && !!row.querySelector('.response-select'))`,
      );
    },
    30_000,
    'the run applied on Recent work',
  ).catch(async (error) => {
    const rows = await session.execute(
      `return [location.pathname, ...[...document.querySelectorAll('.history-row')].map((row) => [row.querySelector('.history-url')?.title, row.textContent.slice(0, 120), !!row.querySelector('.response-select')])]`,
    );
    throw new Error(`${error.message}; the page showed ${JSON.stringify(rows)}`);
  });

  // A crash record for the same run, as an older program could leave it, changes nothing.
  await session.stop();
  const stored = settings();
  stored[JOURNAL] = [{ id: 'left-over', entry: { url, candidateUserId: candidate }, sent: record.sent }];
  writeFileSync(join(program.dataDir, 'settings.json'), JSON.stringify(stored));
  await startProgram();
  await until(() => (settings()[JOURNAL] ?? []).length === 0, 30_000, 'the left-over record to be settled');
  await until(async () => (settings()['application_run_sync_outbox_v1'] ?? []).length === 0, 30_000, 'the outbox to empty');
  assert.equal((await rowOf()).outcome, 'applied');
});

test('thirty confirmed batches of two postings each run both postings', async () => {
  await session.stop();
  await startProgram(FAST);
  // The candidate check takes a while, as the queue page's reads do; the pause before the
  // second lane sweeps through the first run's length, so some second fill steps still hold
  // their posting when the first run ends.
  for (let i = 0; i < 30; i += 1) {
    const urls = [posting(`pair/${i}/first`), posting(`pair/${i}/second`)];
    const ended = await engine(
      'e.setLaneCount(2); return e.runBatch(arguments[0], arguments[1], arguments[2], arguments[3]);',
      [candidate, urls, i * 20, 100],
    ).catch(async (error) => {
      const seen = await engine(
        'const s = e.state(); return { lanes: s.lanes.map((l) => l && [l.url, l.status]), batch: s.batch && { active: s.batch.active, done: s.batch.done.length, failed: s.batch.failed }, notices: e.notices.slice(-4) };',
      );
      throw new Error(`batch ${i + 1}: ${error}; ${JSON.stringify(seen)}`);
    });
    assert.deepEqual(ended, { done: 2, failed: [], queued: [] }, `batch ${i + 1}`);
  }
  const sent = await engine('return e.sent;');
  for (let i = 0; i < 30; i += 1) {
    for (const which of ['first', 'second'])
      assert.equal(sent.filter((url) => url === posting(`pair/${i}/${which}`)).length, 1);
  }
});
