// A worker that floods the page with events: the real program relays every one
// of them, in order, holding its own memory bounded while the page catches up,
// and the worker answers the next request afterwards.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { desktopProgram } from './desktopProgram.mjs';
import { invokeScript, pageCallFunction } from './webdriver.mjs';
import { hostPid, peakMiB } from './hostProcess.mjs';

const FLOOD_EVENTS = 2_000_000;
// The host's peak resident memory over the whole test, as host/README.md states it.
const PEAK_LIMIT_MIB = 400;

const program = desktopProgram('flood', {
  services: false,
  ready: 'return typeof window.__pelbrookDispatch === "function"',
  setUp: async () => {
    // Counts the flood's events as the page receives them and checks their order.
    await program.session.execute(`
      const pageDispatch = window.__pelbrookDispatch;
      window.__flood = { count: 0, next: 0, outOfOrder: 0, answer: null };
      window.__pelbrookDispatch = (event, payload) => {
        if (event === 'bridge_event' && payload.event === 'flood') {
          const flood = window.__flood;
          if (payload.data.seq !== flood.next) flood.outOfOrder++;
          flood.next = payload.data.seq + 1;
          flood.count++;
          return;
        }
        pageDispatch(event, payload);
      };
    `);
  },
});

test('two million events reach the page in order and the worker then answers an echo', async () => {
  const pid = hostPid(program.session.driver.pid);
  const peakBefore = peakMiB(pid);
  const started = Date.now();
  await program.session.execute(
    `${pageCallFunction}
     pageCall('bridge_request', { method: 'flood', params: { count: arguments[0] } }).then(
       (value) => { window.__flood.answer = { ok: true, value }; },
       (error) => { window.__flood.answer = { ok: false, error: String(error) }; });`,
    [FLOOD_EVENTS],
  );
  await program.session.waitFor(
    `const flood = window.__flood;
     return flood.answer?.ok === false || (flood.answer !== null && flood.count === ${FLOOD_EVENTS});`,
    240_000,
  );
  const flood = await program.session.execute('return window.__flood');
  const seconds = (Date.now() - started) / 1000;
  assert.deepEqual(flood.answer, { ok: true, value: { count: FLOOD_EVENTS } });
  assert.equal(flood.count, FLOOD_EVENTS);
  assert.equal(flood.outOfOrder, 0);

  const echo = await program.session.executeAsync(invokeScript, [
    'bridge_request',
    { method: 'echo', params: { after: 'flood' } },
  ]);
  assert.equal(echo.ok, true, echo.error);
  assert.deepEqual(echo.value, { after: 'flood' });

  const peak = peakMiB(pid);
  console.log(
    `flood: ${FLOOD_EVENTS} events in ${seconds.toFixed(1)} s (${Math.round(FLOOD_EVENTS / seconds)} events/s), ` +
      `host peak memory ${peak.toFixed(0)} MiB (${peakBefore.toFixed(0)} MiB before the flood)`,
  );
  assert.ok(peak < PEAK_LIMIT_MIB, `host peak memory ${peak.toFixed(0)} MiB`);
});
