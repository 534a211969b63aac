// A batch that stops while the queue page is not shown: the "Applying to" tab carries a mark,
// and the page says why when it is shown again. The stop here is the candidate check failing
// after the profile lost its e-mail address mid-batch.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { DEFAULT_SERVICE_KEY } from '../../testkit/backend/keys.js';
import { startLocalServices } from '../../web/tests/browser/localServices.mjs';
import { applyToAll, queuePasted, signIn, tabScript as tab } from './pageActions.mjs';
import { DesktopSession } from './webdriver.mjs';
import { programPath } from './paths.mjs';

const home = mkdtempSync(join(tmpdir(), 'pelbrook-queue-stop-'));
const env = { XDG_DATA_HOME: join(home, 'data'), XDG_STATE_HOME: join(home, 'state'), HOME: home, PELBROOK_STANDIN_DELAY_MS: '40' };
const CANDIDATE = 'jordan.lee@pelbrook.test';
const POSTINGS = Array.from({ length: 6 }, (_, i) => `https://boards.greenhouse.io/acme/jobs/61${i}`);
let services;
let session;

/** Changes the candidate's profile row as the backend's own service would. */
async function patchProfile(userId, fields) {
  const { url } = services.info.backend;
  const reply = await fetch(`${url}/rest/v1/candidate_profiles?user_id=eq.${userId}`, {
    method: 'PATCH',
    headers: { apikey: DEFAULT_SERVICE_KEY, authorization: `Bearer ${DEFAULT_SERVICE_KEY}`, 'content-type': 'application/json', prefer: 'return=representation' },
    body: JSON.stringify(fields),
  });
  assert.ok(reply.ok, `profile patch answered ${reply.status}`);
  return reply.json();
}

before(async () => {
  services = await startLocalServices();
  session = await DesktopSession.start({ binary: programPath, env });
  await signIn(session, services, CANDIDATE);
  await session.waitFor('return !!document.querySelector(".tour-card")', 30000);
  await session.click('.tour-card .tour-skip');
});

after(async () => {
  await session?.stop();
  await services?.stop();
});

test('a batch that stops while the queue page is not shown says why when it is shown again', async () => {
  const { backend, accounts } = services.info;
  const account = accounts.find((a) => a.email === CANDIDATE);
  const signed = await fetch(`${backend.url}/auth/v1/token?grant_type=password`, {
    method: 'POST',
    headers: { apikey: backend.anonKey, 'content-type': 'application/json' },
    body: JSON.stringify({ email: account.email, password: account.password }),
  }).then((r) => r.json());
  const userId = signed.user.id;

  await session.waitFor(`${tab('Applying to')}?.click(); return location.pathname === "/queue" && !!document.querySelector(".page-hero-title")`, 60000);
  await queuePasted(session, POSTINGS);
  await applyToAll(session, 6);

  // Away from the queue page, the profile loses a fact every application needs.
  await session.execute(`${tab('Profile')}.click()`);
  await session.waitFor('return location.pathname === "/profile"');
  const [before] = await patchProfile(userId, { email: null });
  try {
    await session.waitFor(`return ${tab('Applying to')}?.hasAttribute("data-marked") === true`, 120000);
    assert.equal(await session.execute('return location.pathname'), '/profile');
  } finally {
    await patchProfile(userId, { email: before?.email ?? account.email });
  }

  // Back on the queue page: the stop in the page's own words, and the mark is gone.
  await session.execute(`${tab('Applying to')}.click()`);
  await session.waitFor('return document.body.textContent.includes("This candidate cannot apply yet")', 10000);
  assert.equal(await session.execute(`return ${tab('Applying to')}.hasAttribute("data-marked")`), false);
});
