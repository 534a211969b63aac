// Cloud runs through the real program: three roles run on the cloud server stand-in, the
// program's background sync copies their files into cloud-runs/ (each proved by its digest),
// "Recent work" lists them, and a cover letter whose bytes were tampered with is never stored.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startLocalServices } from '../../web/tests/browser/localServices.mjs';
import { DesktopSession, invokeScript } from './webdriver.mjs';
import { outputDir, programPath } from './paths.mjs';

const home = mkdtempSync(join(tmpdir(), 'pelbrook-cloud-runs-'));
const dataDir = join(home, 'data', 'com.pelbrook.desktop');
const env = { XDG_DATA_HOME: join(home, 'data'), XDG_STATE_HOME: join(home, 'state'), HOME: home };
const TAMPERED = 'cover-letter-tailoring/cover-letter.pdf';
let services;
let session;
let account;
let userId;
let token;

const cloud = (path, init = {}) =>
  fetch(`${services.info.cloud.url}${path}`, {
    ...init,
    headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json', ...(init.headers ?? {}) },
  }).then((r) => r.json());

before(async () => {
  services = await startLocalServices();
  account = services.info.accounts.find((a) => a.email === 'jordan.lee@pelbrook.test');
  const signIn = await fetch(`${services.info.backend.url}/auth/v1/token?grant_type=password`, {
    method: 'POST',
    headers: { apikey: services.info.backend.anonKey, 'content-type': 'application/json' },
    body: JSON.stringify({ email: account.email, password: account.password }),
  }).then((r) => r.json());
  token = signIn.access_token;
  userId = signIn.user.id;
});

after(async () => {
  await session?.stop();
  await services?.stop();
});

test('cloud runs are synced into cloud-runs/, verified, listed under Recent work, and a tampered file is refused', async () => {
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
  session = await DesktopSession.start({ binary: programPath, env });
  await session.waitFor('return location.pathname === "/signin" && !!document.querySelector("#signin-email")', 30000);
  await session.type('#signin-email', account.email);
  await session.type('#signin-password', account.password);
  await session.click('.signin-card button[type="submit"]');
  await session.waitFor('return !!document.querySelector(".shell-bar")', 30000);
  await session.waitFor('return !!document.querySelector(".tour-card")');
  await session.click('.tour-card .tour-skip');

  // The tampered cover letters keep the indicator asking for attention.
  await session.waitFor('return document.querySelector(".cloud-sync-indicator")?.textContent === "Cloud needs attention"', 30000);
  assert.match(await session.execute('return document.querySelector(".cloud-sync-indicator").title'), /Cloud artifact integrity check failed: cover-letter-tailoring\/cover-letter\.pdf/);

  await session.execute('[...document.querySelectorAll(".tab-nav")].find((t) => t.textContent === "Recent work").click()');
  await session.waitFor('return [...document.querySelectorAll(".history-row")].filter((r) => r.textContent.includes("Cloud")).length === 3', 30000);
  const labels = await session.execute('return [...document.querySelectorAll(".history-row .pill")].map((p) => p.textContent)');
  assert.deepEqual([...labels].sort(), ['Form incomplete', 'Submitted', 'Submitted']);
  await session.waitFor('return [...document.querySelectorAll(".history-row")].every((r) => getComputedStyle(r.parentElement).opacity === "1")');
  await session.executeAsync('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));');
  mkdirSync(outputDir, { recursive: true });
  writeFileSync(join(outputDir, 'cloud-runs.png'), await session.screenshot());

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
