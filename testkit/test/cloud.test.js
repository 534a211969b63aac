// The cloud server stand-in: who it serves, the life of a job, paged
// manifests whose artifacts match their digests, and the arranged faults.
import assert from 'node:assert/strict';
import { createHash, randomUUID } from 'node:crypto';
import { after, before, describe, it } from 'node:test';
import { startCloud } from '../cloud/index.js';
import { backendForTests, signedIn, userIdOf } from './helpers.js';

let backend;
let cloud;
let token;
let recruiterToken;
let jordan;

before(async () => {
  backend = await backendForTests();
  cloud = await startCloud({ backend, tickMs: 0 });
  token = (await signedIn(backend, 'candidate')).session.access_token;
  recruiterToken = (await signedIn(backend, 'recruiter')).session.access_token;
  jordan = userIdOf(backend, 'candidate');
});
after(async () => {
  await cloud.stop();
  await backend.stop();
});

const call = async (path, { body, bearer = token, method } = {}) => {
  const res = await fetch(`${cloud.url}${path}`, {
    method: method ?? (body ? 'POST' : 'GET'),
    headers: { authorization: `Bearer ${bearer}`, ...(body ? { 'content-type': 'application/json' } : {}) },
    body: body ? JSON.stringify(body) : undefined,
  });
  const text = await res.text();
  let value = text;
  try {
    value = JSON.parse(text);
  } catch {}
  return { status: res.status, value };
};
const tick = (times = 1) => fetch(`${cloud.url}/__test/tick`, { method: 'POST', body: JSON.stringify({ times }) });
const chunk = (urls, extra = {}) => ({ batch_id: randomUUID(), candidate_user_id: jordan, lanes: 2, dry_run: false, jobs: urls.map((url) => ({ url })), ...extra });
const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');

async function fullManifest(batch, run) {
  const base = `/v1/batches/${batch}/runs/${run}/manifest`;
  const first = (await call(`${base}?include_diagnostics=1&include_screenshots=1&include_steps=1`)).value;
  const pages = [first];
  for (let next = first.screenshots.next_after; next; ) {
    const page = (await call(`${base}?include_diagnostics=1&include_screenshots=1&screenshots_after=${encodeURIComponent(next)}`)).value;
    pages.push(page);
    next = page.screenshots.next_after;
  }
  for (let next = first.steps.next_after; next; ) {
    const page = (await call(`${base}?include_diagnostics=1&include_steps=1&steps_after=${encodeURIComponent(next)}`)).value;
    pages.push(page);
    next = page.steps.next_after;
  }
  return pages;
}

describe('access', () => {
  it('refuses a request without a token the backend accepts', async () => {
    for (const bearer of ['', 'not-a-token']) {
      const { status, value } = await call('/v1/health', { bearer });
      assert.equal(status, 401);
      assert.equal(typeof value.error, 'string');
    }
  });

  it('serves a candidate only to users the backend lets read that candidate', async () => {
    const { status } = await call(`/v1/batches?candidate=${jordan}&summary=1`, { bearer: recruiterToken });
    assert.equal(status, 403);
    const created = await call('/v1/batches', { body: chunk(['https://jobs.example.com/acme/analyst']), bearer: recruiterToken });
    assert.equal(created.status, 403);
  });
});

describe('batches', () => {
  it('runs each job from queued to its outcome, at most `lanes` at once, and the same batch id gives the same batch', async () => {
    const sent = chunk(['https://jobs.example.com/acme/analyst', 'https://jobs.example.com/acme/fail-analyst', 'https://jobs.example.com/acme/expired-role']);
    const { value } = await call('/v1/batches', { body: sent });
    assert.equal(value.batch.id, sent.batch_id);
    assert.deepEqual(value.batch.jobs.map((j) => j.status), ['queued', 'queued', 'queued']);
    await tick();
    let listed = (await call(`/v1/batches?candidate=${jordan}&summary=1`)).value.batches.find((b) => b.id === sent.batch_id);
    assert.deepEqual(listed.jobs.map((j) => j.status), ['running', 'running', 'queued']);
    await tick(20);
    listed = (await call(`/v1/batches?candidate=${jordan}&summary=1`)).value.batches.find((b) => b.id === sent.batch_id);
    assert.deepEqual(listed.jobs.map((j) => [j.status, j.result.result_code]), [['finished', 'APPLIED'], ['finished', 'FAILED'], ['finished', 'EXPIRED']]);
    assert.equal(listed.jobs[0].result.submission_confirmed, true);
    const again = await call('/v1/batches', { body: sent });
    assert.deepEqual(again.value.batch.jobs.map((j) => j.id), value.batch.jobs.map((j) => j.id));
  });

  it('cancels active jobs, remembers a cancel of a batch not yet created, and resumes jobs waiting for sign-in', async () => {
    const hanging = chunk(['https://jobs.example.com/acme/hang-role']);
    await call('/v1/batches', { body: hanging });
    await tick(3);
    const cancelled = await call(`/v1/batches/${hanging.batch_id}/cancel`, { body: {} });
    assert.equal(cancelled.value.batch.jobs[0].status, 'cancelled');

    const never = chunk(['https://jobs.example.com/acme/analyst']);
    const early = await call(`/v1/batches/${never.batch_id}/cancel`, { body: { candidate_user_id: jordan } });
    assert.deepEqual(early.value.batch.jobs, []);
    const late = await call('/v1/batches', { body: never });
    assert.equal(late.value.batch.jobs[0].status, 'cancelled');

    const waiting = chunk(['https://jobs.example.com/acme/reauth-role']);
    await call('/v1/batches', { body: waiting });
    await tick();
    let batch = (await call(`/v1/batches?candidate=${jordan}`)).value.batches.find((b) => b.id === waiting.batch_id);
    assert.equal(batch.jobs[0].status, 'needs_auth');
    await call(`/v1/batches/${waiting.batch_id}/resume`, { body: { connector_token: null } });
    await tick(10);
    batch = (await call(`/v1/batches?candidate=${jordan}`)).value.batches.find((b) => b.id === waiting.batch_id);
    assert.equal(batch.jobs[0].result.result_code, 'APPLIED');
  });

  it('refuses chunks it cannot run', async () => {
    for (const body of [chunk([]), chunk(['ftp://x']), { ...chunk(['https://a.example/x']), batch_id: 'nope' }, chunk(Array(21).fill('https://a.example/x'))]) {
      assert.equal((await call('/v1/batches', { body })).status, 400);
    }
  });
});

describe('manifests and artifacts', () => {
  let batchId;
  let run;
  before(async () => {
    const sent = chunk(['https://jobs.example.com/acme/fail-longrun-analyst']);
    batchId = sent.batch_id;
    run = (await call('/v1/batches', { body: sent })).value.batch.jobs[0].id;
    await tick(10);
  });

  it('pages screenshots and step chunks, and every listed artifact matches its digest and size', async () => {
    const pages = await fullManifest(batchId, run);
    assert.ok(pages.length >= 4, `${pages.length} pages`);
    for (const page of pages) assert.deepEqual([page.schema, page.batch_id, page.run_id, page.owner], [1, batchId, run, jordan]);
    const artifacts = pages.flatMap((p) => p.artifacts);
    const paths = artifacts.map((a) => a.path);
    assert.ok(paths.includes('resume-tailoring/tailored-resume.pdf') && paths.includes('screenshots/failure-final.png'));
    assert.deepEqual(paths.filter((p) => p.startsWith('cloud-steps/')), ['cloud-steps/0000000001.json', 'cloud-steps/0000000002.json', 'cloud-steps/0000000003.json']);
    for (const artifact of artifacts) {
      const res = await fetch(`${cloud.url}/v1/batches/${batchId}/runs/${run}/artifacts?path=${encodeURIComponent(artifact.path)}&sha256=${artifact.sha256}`, { headers: { authorization: `Bearer ${token}` } });
      const bytes = Buffer.from(await res.arrayBuffer());
      assert.deepEqual([res.status, bytes.length, sha(bytes)], [200, artifact.size, artifact.sha256], artifact.path);
    }
    const pdf = artifacts.find((a) => a.path.endsWith('.pdf'));
    assert.ok(pdf.size > 200);
  });

  it('answers 409 for a digest that is no longer current, and serves changed bytes when asked to', async () => {
    const [first] = await fullManifest(batchId, run);
    const resume = first.artifacts.find((a) => a.path === 'resume-tailoring/tailored-resume.pdf');
    const url = `${cloud.url}/v1/batches/${batchId}/runs/${run}/artifacts?path=${encodeURIComponent(resume.path)}`;
    assert.equal((await fetch(`${url}&sha256=${'0'.repeat(64)}`, { headers: { authorization: `Bearer ${token}` } })).status, 409);
    await fetch(`${cloud.url}/__test/faults`, { method: 'POST', body: JSON.stringify({ kind: 'digest', path: resume.path, times: 1 }) });
    const bad = Buffer.from(await (await fetch(`${url}&sha256=${resume.sha256}`, { headers: { authorization: `Bearer ${token}` } })).arrayBuffer());
    assert.equal(bad.length, resume.size);
    assert.notEqual(sha(bad), resume.sha256);
    const good = Buffer.from(await (await fetch(`${url}&sha256=${resume.sha256}`, { headers: { authorization: `Bearer ${token}` } })).arrayBuffer());
    assert.equal(sha(good), resume.sha256);
  });

  it('answers an arranged error status with its text, and an arranged delay late', async () => {
    await fetch(`${cloud.url}/__test/faults`, { method: 'POST', body: JSON.stringify({ path: '/v1/health', status: 500, error: 'worker pool restarting' }) });
    assert.deepEqual(await call('/v1/health'), { status: 500, value: { error: 'worker pool restarting' } });
    await fetch(`${cloud.url}/__test/faults`, { method: 'POST', body: JSON.stringify({ path: '/v1/health', delayMs: 300 }) });
    const started = Date.now();
    assert.equal((await call('/v1/health')).status, 200);
    assert.ok(Date.now() - started >= 290);
  });
});
