// A worker answer longer than the host reads (64 MiB) through the real program and the
// stand-in worker: the host drops the line and fails the request it answered, so the lane ends
// failed with the host's words instead of waiting forever, and the next posting still runs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { desktopProgram } from './desktopProgram.mjs';
import { engineCall } from './pageSteps.mjs';

const EMAIL = 'jordan.lee@pelbrook.test';
const DROPPED = "the worker's answer was longer than 67108864 bytes and was dropped";
const program = desktopProgram('long-answer', {
  env: { PELBROOK_STANDIN_DELAY_MS: '0' },
  setUp: async () => {
    await program.signInAs(EMAIL);
    await program.session.waitFor('return !!window.__pelbrookEngine', 30000);
  },
});

const engine = (body, args) => engineCall(program.session, body, args);

test('an answer too long for the host ends its lane failed with the host message; the next posting runs', async () => {
  const tooLong = 'https://jobs.example.com/acme/oversize/1';
  const next = 'https://jobs.example.com/acme/after/2';
  const candidate = await engine('return e.signedInUser();');
  const ended = await engine('e.setLaneCount(1); return e.runBatch(arguments[0], arguments[1], 0, 0);', [
    candidate,
    [tooLong, next],
  ]);
  assert.deepEqual(ended, { done: 1, failed: [{ url: tooLong, error: DROPPED }], queued: [] });
  const recent = await engine('return e.state().recent.map((l) => ({ url: l.url, status: l.status, error: l.error ?? null, code: l.result?.result_code ?? null }));');
  assert.deepEqual(
    recent.filter((lane) => lane.url === tooLong).map((lane) => [lane.status, lane.error]),
    [['failed', DROPPED]],
  );
  assert.deepEqual(
    recent.filter((lane) => lane.url === next).map((lane) => [lane.status, lane.code]),
    [['done', 'APPLIED']],
  );
});
