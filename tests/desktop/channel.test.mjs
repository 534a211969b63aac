// The page channel of the real program under load from the page itself:
// whatever one script turn sends, every call settles, the channel answers the
// next call, and a call too large for it is refused before the host holds it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { desktopProgram } from './desktopProgram.mjs';
import { invokeScript, pageCallFunction } from './webdriver.mjs';
import { hostPid, peakMiB } from './hostProcess.mjs';

const program = desktopProgram('channel', {
  services: false,
  ready: 'return typeof window.__pelbrookChannel === "function" && !!document.querySelector("#root *")',
  setUp: async () => {
    await program.session.execute(`${pageCallFunction}; window.__pageCall = pageCall;`);
  },
});

// Starts `source`'s calls in one turn of the page's script; `track(promise)` counts each as it settles.
async function oneTurn(source) {
  await program.session.execute(
    `const turn = window.__turn = { started: 0, settled: 0, resolved: 0, rejections: [] };
     const track = (promise) => {
       turn.started++;
       promise.then(
         () => { turn.resolved++; turn.settled++; },
         (error) => { turn.rejections.push(String(error).slice(-120)); turn.settled++; });
     };
     const pageCall = window.__pageCall;
     ${source}`,
  );
  await program.session.waitFor('return window.__turn.settled === window.__turn.started', 120_000);
  return program.session.execute('return { started: window.__turn.started, resolved: window.__turn.resolved, rejections: window.__turn.rejections }');
}

async function trivialCallAnswers() {
  const answer = await program.session.executeAsync(invokeScript, ['app_data_dir', {}]);
  assert.equal(answer.ok, true, answer.error);
}

test('a call of 200 MB is refused before the host holds it, and the channel goes on', async () => {
  const pid = hostPid(program.session.driver.pid);
  const before = peakMiB(pid);
  const turn = await oneTurn(
    `track(pageCall('save_cloud_artifact', { relativePath: 'x.pdf', bytes: new Uint8Array(200_000_000) }));
     track(pageCall('plugin:app|version', { filler: 'y'.repeat(80_000_000) }));`,
  );
  assert.equal(turn.resolved, 0);
  for (const rejection of turn.rejections) assert.match(rejection, /too large for the desktop host \(at most 64 MiB\)/);
  await trivialCallAnswers();
  assert.ok(peakMiB(pid) - before < 64, `the host's peak grew from ${before} to ${peakMiB(pid)} MiB`);
});

test('refusals quoting 1 MiB names, then a 24 MiB call, all in one turn, settle', async () => {
  // Replies to the first calls fill the socket while the page is still sending the last one.
  const turn = await oneTurn(
    `const name = 'x'.repeat(1 << 20);
     for (let i = 0; i < 24; i++) track(pageCall(name + i, {}));
     track(pageCall('plugin:app|version', { filler: 'y'.repeat(24 << 20) }));`,
  );
  assert.equal(turn.started, 25);
  assert.equal(turn.rejections.filter((text) => /x{60}\d+ not found$/.test(text)).length, 24, turn.rejections.join('\n'));
  await trivialCallAnswers();
});

test('5,000 calls answered where they arrive, in one turn, settle', async () => {
  const turn = await oneTurn(`for (let i = 0; i < 5000; i++) track(pageCall('plugin:app|version', {}));`);
  assert.deepEqual(turn, { started: 5000, resolved: 5000, rejections: [] });
  await trivialCallAnswers();
});
