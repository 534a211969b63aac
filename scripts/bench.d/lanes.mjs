// The lanes benchmark's driver (see lanes.sh). The page's cost per worker event is the time
// the page's event dispatch takes on the main thread for each "bridge_event", measured inside
// the page; the baseline is the bridge relaying the worker's echo events to the same page,
// before and after the batch.
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startLocalServices } from '../../web/tests/browser/localServices.mjs';
import { DesktopSession } from '../../tests/desktop/webdriver.mjs';
import { programPath } from '../../tests/desktop/paths.mjs';

const runs = Number(process.argv[2] ?? 200);
const lanes = Number(process.argv[3] ?? 10);
const home = mkdtempSync(join(tmpdir(), 'pelbrook-bench-lanes-'));
const env = {
  XDG_DATA_HOME: join(home, 'data'),
  XDG_STATE_HOME: join(home, 'state'),
  HOME: home,
  PELBROOK_STANDIN_DELAY_MS: '0',
};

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
    window.__pelbrookDispatch = (event, payload) => {
      if (event !== 'bridge_event') return pageDispatch(event, payload);
      window.__eventsSeen += 1;
      if (window.__keepPayloads) window.__payloads.push(payload);
      const started = performance.now();
      pageDispatch(event, payload);
      window.__eventCosts.push(performance.now() - started);
    };
  `);
  await session.waitFor('return !!document.querySelector("#signin-email")', 30000);
  const { email, password } = services.info.accounts.find((a) => a.email === 'jordan.lee@pelbrook.test');
  await session.type('#signin-email', email);
  await session.type('#signin-password', password);
  await session.click('.signin-card button[type="submit"]');
  await session.waitFor('return !!document.querySelector(".shell-bar")', 30000);
  const candidate = await page('return e.signedInUser();');

  // The bridge alone: the worker sends events under one request as fast as it can.
  const ECHO_EVENTS = 5000;
  const echo = async () =>
    page(
      `
      const count = arguments[0];
      window.__eventCosts = [];
      const before = window.__eventsSeen;
      const started = performance.now();
      await e.echoEvents(count);
      const deadline = performance.now() + 30000;
      while (window.__eventsSeen - before < count && performance.now() < deadline) await new Promise((r) => setTimeout(r, 1));
      const seen = window.__eventsSeen - before;
      const rate = seen / ((performance.now() - started) / 1000);
      const costs = window.__eventCosts.splice(0);
      return { rate, meanUs: (costs.reduce((sum, ms) => sum + ms, 0) * 1000) / Math.max(1, costs.length) };
    `,
      [ECHO_EVENTS],
    );
  const say = (line) => process.stderr.write(`[lanes bench] ${line}\n`);

  say('signed in; measuring the bridge');
  const bridgeBefore = await echo();
  say(`bridge ${bridgeBefore.rate.toFixed(0)} events/s; starting the batch`);
  await page('window.__eventCosts = []; window.__payloads = []; window.__keepPayloads = true;');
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
  const steps = await page('return e.stepTimes;');
  const foldUs = await page('window.__keepPayloads = false; return e.foldCost(window.__payloads);');
  const bridgeAfter = await echo();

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
  console.log(`  page per event   mean ${fmt(meanUs)} µs in the page's dispatch (runner, lane fold, telemetry hand-off); ${fmt(typicalUs)} µs without the ${costs.length - typical.length} pauses over 2 ms; fold alone ${fmt(foldUs)} µs`);
  for (const [step, times] of Object.entries(steps)) {
    times.sort((a, b) => a - b);
    const mean = times.reduce((sum, ms) => sum + ms, 0) / times.length;
    console.log(`  ${step}: median ${fmt(times[Math.floor(times.length / 2)])} ms, mean ${mean.toFixed(3)} ms, max ${fmt(times.at(-1))} ms (${times.length} calls)`);
  }
  console.log(`  bridge baseline  ${fmt(bridgeBefore.rate)} events/s before, ${fmt(bridgeAfter.rate)} events/s after (echo_events to the same page)`);
  console.log(`  page per echo    mean ${fmt(bridgeBefore.meanUs)} µs before, ${fmt(bridgeAfter.meanUs)} µs after (the same dispatch for events of no run)`);
} finally {
  await session.stop();
  await services.stop();
}
