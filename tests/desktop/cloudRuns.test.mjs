// Cloud runs through the real program: three roles run on the cloud server stand-in, the
// program's background sync copies their files into cloud-runs/ (each proved by its digest),
// "Recent work" lists them, and a cover letter whose bytes were tampered with is never stored.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { desktopProgram } from './desktopProgram.mjs';
import { clickTab, saveScreenshot } from './pageSteps.mjs';
import { invokeScript } from './webdriver.mjs';

const CANDIDATE = 'jordan.lee@pelbrook.test';
const TAMPERED = 'cover-letter-tailoring/cover-letter.pdf';
let userId;
let token;
// The program starts in the test, once the device's settings name the cloud server.
const program = desktopProgram('cloud-runs', {
  startAtOnce: false,
  setUp: async () => {
    const signedIn = await program.backendSession(CANDIDATE);
    token = signedIn.access_token;
    userId = signedIn.user.id;
  },
});
const { dataDir } = program;

const cloud = (path, init = {}) =>
  fetch(`${program.services.info.cloud.url}${path}`, {
    ...init,
    headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json', ...(init.headers ?? {}) },
  }).then((r) => r.json());

test('cloud runs are synced into cloud-runs/, verified, listed under Recent work, and a tampered file is refused', async () => {
  const { services } = program;
  const batchId = randomUUID();
  await fetch(`${services.info.cloud.url}/__test/faults`, { method: 'POST', body: JSON.stringify({ kind: 'digest', path: TAMPERED }) });
  await cloud('/v1/batches', {
    method: 'POST',
    body: JSON.stringify({
      batch_id: batchId,
      candidate_user_id: userId,
      lanes: 3,
      dry_run: false,
      jobs: ['analyst', 'engineer', 'fail-designer'].map((role) => ({ url: `https://boards.example.com/acme/${role}` })),
    }),
  });
  let batch;
  for (let i = 0; i < 100; i++) {
    ({ batches: [batch] } = await cloud(`/v1/batches?candidate=${userId}&summary=1`));
    if (batch.jobs.every((job) => job.status === 'finished')) break;
    await new Promise((r) => setTimeout(r, 200));
  }
  assert.deepEqual(batch.jobs.map((job) => job.result?.result_code), ['APPLIED', 'APPLIED', 'FAILED']);

  // This device syncs the candidate's runs from this server, as after a transfer.
  mkdirSync(dataDir, { recursive: true });
  writeFileSync(join(dataDir, 'settings.json'), JSON.stringify({ [`cloud_device_scopes:${userId}`]: [{ candidate: userId, endpoint: services.info.cloud.url }] }));
  const session = await program.start();
  await program.signInAs(CANDIDATE, { skipTour: true });

  // The tampered cover letters keep the indicator asking for attention.
  await session.waitFor('return document.querySelector(".cloud-sync-indicator")?.textContent === "Cloud needs attention"', 30000);
  assert.match(await session.execute('return document.querySelector(".cloud-sync-indicator").title'), /Cloud artifact integrity check failed: cover-letter-tailoring\/cover-letter\.pdf/);

  await clickTab(session, 'Recent work');
  await session.waitFor('return [...document.querySelectorAll(".history-row")].filter((r) => r.textContent.includes("Cloud")).length === 3', 30000);
  const labels = await session.execute('return [...document.querySelectorAll(".history-row .pill")].map((p) => p.textContent)');
  assert.deepEqual([...labels].sort(), ['Form incomplete', 'Submitted', 'Submitted']);
  // The rows' reveal plays to the end and then leaves them without its animation.
  await session.waitFor('return [...document.querySelectorAll(".history-row")].every((r) => getComputedStyle(r.parentElement).opacity === "1" && !r.parentElement.classList.contains("stagger-item"))');
  await saveScreenshot(session, 'cloud-runs');

  for (const job of batch.jobs) {
    const folder = join(dataDir, 'cloud-runs', `cloud_${userId}_${userId}_${job.id}`);
    const manifest = await cloud(`/v1/batches/${batchId}/runs/${job.id}/manifest?include_diagnostics=1&include_screenshots=1&include_steps=1`);
    const entry = (path) => manifest.artifacts.find((a) => a.path === path);
    const present = async (path) =>
      session.executeAsync(invokeScript, [
        'cloud_artifact_present',
        { operatorUserId: userId, candidateUserId: userId, clientRunId: job.id, relativePath: path, sha256: entry(path).sha256 },
      ]);
    assert.ok(existsSync(join(folder, 'cloud-state.json')), `${job.id}: cloud-state.json`);
    assert.ok(existsSync(join(folder, 'resume-tailoring', 'tailored-resume.pdf')));
    assert.deepEqual(await present('resume-tailoring/tailored-resume.pdf'), { ok: true, value: true });
    assert.deepEqual(await present('result.json'), { ok: true, value: true });
    assert.equal(existsSync(join(folder, TAMPERED)), false, 'the tampered cover letter is not stored');
    assert.deepEqual(await present(TAMPERED), { ok: true, value: false });
  }
});
