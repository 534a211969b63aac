// The lanes benchmark's driver (see lanes.sh). The page's cost per worker event is its whole
// handling of the event on the main thread: the dispatch itself and what it schedules (the
// promises it settles, the renders it queues), timed from a batch's first event until the page
// has run all of that; the dispatch alone is shown beside it. The baselines are the bridge
// relaying the worker's echo events to the same page, and the same worker's echo events read
// over raw pipes by a minimal loop (no host, no page), before and after the batch.
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { startLocalServices } from '../../web/tests/browser/localServices.mjs';
import { DesktopSession } from '../../tests/desktop/webdriver.mjs';
import { programPath } from '../../tests/desktop/paths.mjs';
import { signIn } from '../../tests/desktop/pageSteps.mjs';

const runs = Number(process.argv[2] ?? 200);
const lanes = Number(process.argv[3] ?? 10);
const home = mkdtempSync(join(tmpdir(), 'pelbrook-bench-lanes-'));
const env = {
  XDG_DATA_HOME: join(home, 'data'),
  XDG_STATE_HOME: join(home, 'state'),
  HOME: home,
  PELBROOK_STANDIN_DELAY_MS: '0',
};

// The bundled worker on raw pipes, started once and kept (as the program keeps its own).
const rawWorkerDir = join(home, 'raw-worker');
mkdirSync(rawWorkerDir, { recursive: true });
const rawWorker = spawn(join(dirname(programPath), 'node'), [join(dirname(programPath), 'worker-runtime/worker/dist/desktop-bridge.js')], {
  cwd: rawWorkerDir,
  env: { ...process.env, ...env, BRIDGE_MODE: '1', NODE_ENV: 'production' },
  stdio: ['pipe', 'pipe', 'ignore'],
});
const rawLines = createInterface({ input: rawWorker.stdout });
let stopping = false;
rawWorker.on('exit', (code) => {
  if (stopping) return;
  console.error(`[lanes bench] the raw-pipe worker ended (${code})`);
  process.exit(1);
});
let rawId = 0;
// Echo events over the raw pipes: events/s until the answer, which follows the last event.
const rawEcho = (count) =>
  new Promise((resolve) => {
    const id = ++rawId;
    let seen = 0;
    const started = performance.now();
    const onLine = (line) => {
      if (Number(/"id":(\d+)[,}]/.exec(line)?.[1]) !== id) return;
      if (line.includes('"kind":"event"')) seen += 1;
      else {
        rawLines.off('line', onLine);
        resolve({ rate: seen / ((performance.now() - started) / 1000), seen });
      }
    };
    rawLines.on('line', onLine);
    rawWorker.stdin.write(`${JSON.stringify({ id, method: 'echo_events', params: { count } })}\n`);
  });

const services = await startLocalServices();
const session = await DesktopSession.start({ binary: programPath, env });
const page = async (body, args = []) => {
  const answer = await session.executeAsync(
    `const done = arguments[arguments.length - 1];
     const e = window.__pelbrookEngine;
     (async () => { ${body} })().then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error) }));`,
    args,
  );
  if (!answer.ok) throw new Error(answer.error);
  return answer.value;
};

try {
  await session.waitFor('return typeof window.__pelbrookDispatch === "function" && !!window.__pelbrookEngine', 30000);
  await session.execute(`
    const pageDispatch = window.__pelbrookDispatch;
    window.__eventCosts = [];
    window.__eventsSeen = 0;
    // Whole handling: from the first event of a delivery (one script call of the host) until
    // the page has run what the events scheduled: the microtasks, then the tasks queued by
    // then (the renderer's among them), twice over for what those queue in turn.
    window.__handling = { ms: 0, events: 0, open: false };
    const afterScheduled = (hops, then) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => (hops > 1 ? afterScheduled(hops - 1, then) : then());
      channel.port2.postMessage(0);
    };
    window.__pelbrookDispatch = (event, payload) => {
      if (event !== 'bridge_event') return pageDispatch(event, payload);
      window.__eventsSeen += 1;
      if (window.__keepPayloads) window.__payloads.push(payload);
      const handling = window.__handling;
      handling.events += 1;
      if (!handling.open) {
        handling.open = true;
        const opened = performance.now();
        queueMicrotask(() => afterScheduled(2, () => {
          handling.ms += performance.now() - opened;
          handling.open = false;
        }));
      }
      const started = performance.now();
      pageDispatch(event, payload);
      window.__eventCosts.push(performance.now() - started);
    };
    window.__takeHandling = async () => {
      while (window.__handling.open) await new Promise((r) => setTimeout(r, 1));
      const { ms, events } = window.__handling;
      window.__handling = { ms: 0, events: 0, open: false };
      return { events, wholeUs: (ms * 1000) / Math.max(1, events) };
    };
  `);
  await signIn(session, services.info.accounts.find((a) => a.email === 'jordan.lee@pelbrook.test'));
  const candidate = await page('return e.signedInUser();');

  // The bridge alone: the worker sends events under one request as fast as it can.
  const ECHO_EVENTS = 5000;
  const echo = async () =>
    page(
      `
      const count = arguments[0];
      window.__eventCosts = [];
      await window.__takeHandling();
      const before = window.__eventsSeen;
      const started = performance.now();
      await e.echoEvents(count);
      const deadline = performance.now() + 30000;
      while (window.__eventsSeen - before < count && performance.now() < deadline) await new Promise((r) => setTimeout(r, 1));
      const seen = window.__eventsSeen - before;
      const rate = seen / ((performance.now() - started) / 1000);
      const costs = window.__eventCosts.splice(0);
      const { wholeUs } = await window.__takeHandling();
      return { rate, wholeUs, meanUs: (costs.reduce((sum, ms) => sum + ms, 0) * 1000) / Math.max(1, costs.length) };
    `,
      [ECHO_EVENTS],
    );
  const say = (line) => process.stderr.write(`[lanes bench] ${line}\n`);

  // The bridge and the raw pipes in pairs whose order alternates; medians.
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const baselines = async () => {
    const bridge = [];
    const raw = [];
    await rawEcho(ECHO_EVENTS);  // warm
    for (let round = 0; round < 3; round++) {
      if (round % 2 === 0) {
        bridge.push(await echo());
        raw.push(await rawEcho(ECHO_EVENTS));
      } else {
        raw.push(await rawEcho(ECHO_EVENTS));
        bridge.push(await echo());
      }
    }
    return {
      rate: median(bridge.map((b) => b.rate)),
      wholeUs: median(bridge.map((b) => b.wholeUs)),
      meanUs: median(bridge.map((b) => b.meanUs)),
      rawRate: median(raw.map((r) => r.rate)),
    };
  };

  say('signed in; measuring the bridge and the raw pipes');
  const bridgeBefore = await baselines();
  say(`bridge ${bridgeBefore.rate.toFixed(0)} events/s, raw pipes ${bridgeBefore.rawRate.toFixed(0)}; starting the batch`);
  await page('window.__eventCosts = []; window.__payloads = []; window.__keepPayloads = true; return window.__takeHandling();');
  const urls = Array.from({ length: runs }, (_, i) => `https://jobs.example.com/bench/posting-${i}`);
  await page('return e.add(arguments[0], arguments[1]);', [candidate, urls]);
  const started = Date.now();
  await page('e.setLaneCount(arguments[0]); e.startBatch(arguments[1], 0);', [lanes, candidate]);
  let state;
  let lastSaid = Date.now();
  for (;;) {
    state = await page('const s = e.state(); return { active: s.batch?.active ?? true, done: s.batch?.done.length ?? 0, failed: s.batch?.failed.length ?? 0 };');
    if (!state.active) break;
    if (Date.now() - lastSaid > 10000) {
      lastSaid = Date.now();
      say(`${state.done} done, ${state.failed} failed`);
    }
    await new Promise((r) => setTimeout(r, 250));
  }
  const seconds = (Date.now() - started) / 1000;
  const costs = await page('return window.__eventCosts;');
  const whole = await page('return window.__takeHandling();');
  const steps = await page('return e.stepTimes;');
  const foldUs = await page('window.__keepPayloads = false; return e.foldCost(window.__payloads);');
  const bridgeAfter = await baselines();

  const fmt = (n) => n.toFixed(1);
  // The page's clock ticks in whole milliseconds, so single events read 0 or 1000 µs; the mean
  // over all events is exact in expectation, and the fold is timed over the recorded events.
  const meanUs = (costs.reduce((sum, ms) => sum + ms, 0) * 1000) / Math.max(1, costs.length);
  // A few collector pauses of tens of ms land inside dispatches and dominate the mean; without
  // samples over 2 ms the mean estimates the typical (median-like) cost.
  const typical = costs.filter((ms) => ms <= 2);
  const typicalUs = (typical.reduce((sum, ms) => sum + ms, 0) * 1000) / Math.max(1, typical.length);
  console.log(`lanes bench: ${runs} runs through ${lanes} lanes, stand-in worker without delays, no pause between lane starts`);
  console.log(`  batch            ${state.done} done, ${state.failed} failed in ${fmt(seconds)} s = ${fmt(state.done / seconds)} runs/s`);
  console.log(`  worker events    ${costs.length} (${fmt(costs.length / seconds)} events/s during the batch)`);
  console.log(`  page per event   ${fmt(whole.wholeUs)} µs whole handling (the dispatch, and the promises and renders it schedules, over ${whole.events} events)`);
  console.log(`                   of which the dispatch: mean ${fmt(meanUs)} µs (runner, lane fold, telemetry hand-off); ${fmt(typicalUs)} µs without the ${costs.length - typical.length} pauses over 2 ms; fold alone ${fmt(foldUs)} µs`);
  for (const [step, times] of Object.entries(steps)) {
    times.sort((a, b) => a - b);
    const mean = times.reduce((sum, ms) => sum + ms, 0) / times.length;
    console.log(`  ${step}: median ${fmt(times[Math.floor(times.length / 2)])} ms, mean ${mean.toFixed(3)} ms, max ${fmt(times.at(-1))} ms (${times.length} calls)`);
  }
  console.log(`  bridge baseline  ${fmt(bridgeBefore.rate)} events/s before, ${fmt(bridgeAfter.rate)} events/s after (echo_events to the same page; medians of 3)`);
  console.log(`  raw pipes        ${fmt(bridgeBefore.rawRate)} events/s before, ${fmt(bridgeAfter.rawRate)} events/s after (the same worker's echo_events, no host, no page)`);
  console.log(`  page per echo    ${fmt(bridgeBefore.wholeUs)} µs before, ${fmt(bridgeAfter.wholeUs)} µs after whole handling; dispatch alone ${fmt(bridgeBefore.meanUs)} / ${fmt(bridgeAfter.meanUs)} µs (events of no run)`);
} finally {
  stopping = true;
  rawWorker.stdin.end();
  await session.stop();
  await services.stop();
}
