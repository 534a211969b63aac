// Cloud artifacts through the real page: a file sent as an array of byte
// values is stored under its run folder, proved by its digest, and refused
// with the argument texts when a value is not a byte.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { desktopProgram } from './desktopProgram.mjs';
import { invokeScript, pageCallFunction } from './webdriver.mjs';

const program = desktopProgram('cloud', {
  services: false,
  ready: 'return typeof window.__pelbrookDispatch === "function"',
});
const ids = {
  operatorUserId: '11111111-2222-4333-8444-555555555555',
  candidateUserId: '11111111-2222-4333-8444-555555555555',
  clientRunId: 'aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee',
};
const invoke = (cmd, payload) => program.session.executeAsync(invokeScript, [cmd, payload]);

test('an artifact sent as byte values is stored whole and found again by its digest', async () => {
  const content = Buffer.alloc(300000, 0).map((_, i) => (i * 31) % 256);
  const sha256 = createHash('sha256').update(content).digest('hex');
  const artifact = { ...ids, relativePath: 'resume-tailoring/tailored-resume.pdf', sha256 };
  // The page builds the array itself, as the cloud sync does.
  const saved = await program.session.executeAsync(
    `const [payload, seed, length, done] = arguments;
     payload.bytes = Array.from({ length }, (_, i) => (i * seed) % 256);
     ${pageCallFunction}
     pageCall('save_cloud_artifact', payload)
       .then((value) => done({ ok: true, value }), (e) => done({ ok: false, error: String(e && e.message || e) }));`,
    [artifact, 31, content.length],
  );
  assert.equal(saved.ok, true, saved.error);
  assert.ok(saved.value.endsWith(join('cloud-runs', `cloud_${ids.operatorUserId}_${ids.candidateUserId}_${ids.clientRunId}`, 'resume-tailoring', 'tailored-resume.pdf')));
  assert.ok(readFileSync(saved.value).equals(content));
  assert.deepEqual(await invoke('cloud_artifact_present', artifact), { ok: true, value: true });
  assert.deepEqual(await invoke('cloud_artifact_present', { ...artifact, sha256: '0'.repeat(64) }), { ok: true, value: false });
});

test('a stored step chunk reads back as its whole object', async () => {
  const chunk = {
    schema: 1,
    owner: ids.operatorUserId,
    candidate_user_id: ids.candidateUserId,
    run_id: ids.clientRunId,
    events: [{ seq: 101, kind: 'step', title: 'Opened the form' }, { seq: 102, kind: 'step' }],
  };
  const content = Buffer.from(JSON.stringify(chunk));
  const artifact = {
    ...ids,
    relativePath: 'cloud-steps/0000000002.json',
    sha256: createHash('sha256').update(content).digest('hex'),
  };
  const saved = await invoke('save_cloud_artifact', { ...artifact, bytes: [...content] });
  assert.equal(saved.ok, true, saved.error);
  const read = await invoke('read_cloud_step_chunk', artifact);
  assert.equal(read.ok, true, read.error);
  assert.deepEqual(read.value, chunk);
  const wrongDigest = await invoke('read_cloud_step_chunk', { ...artifact, sha256: 'f'.repeat(64) });
  assert.equal(wrongDigest.ok, false);
});

test('a value that is not a byte is refused with the argument text', async () => {
  const answer = await invoke('save_cloud_artifact', {
    ...ids,
    relativePath: 'result.json',
    sha256: '0'.repeat(64),
    bytes: [1, 2, 256],
  });
  assert.equal(answer.ok, false);
  assert.equal(answer.error, 'invalid args `bytes` for command `save_cloud_artifact`: invalid value: integer `256`, expected u8');
});
