// A batch that stops while the queue page is not shown: the "Applying to" tab carries a mark,
// and the page says why when it is shown again. The stop here is the candidate check failing
// after the profile lost its e-mail address mid-batch.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { DEFAULT_SERVICE_KEY } from '../../testkit/backend/keys.js';
import { desktopProgram } from './desktopProgram.mjs';
import { applyToAll, clickTab, openQueue, queuePasted, tabScript as tab } from './pageSteps.mjs';

const program = desktopProgram('queue-stop', {
  env: { PELBROOK_STANDIN_DELAY_MS: '40' },
  setUp: () => program.signInAs(CANDIDATE, { skipTour: true }),
});
const CANDIDATE = 'jordan.lee@pelbrook.test';
const POSTINGS = Array.from({ length: 6 }, (_, i) => `https://boards.greenhouse.io/acme/jobs/61${i}`);

/** Changes the candidate's profile row as the backend's own service would. */
async function patchProfile(userId, fields) {
  const { url } = program.services.info.backend;
  const reply = await fetch(`${url}/rest/v1/candidate_profiles?user_id=eq.${userId}`, {
    method: 'PATCH',
    headers: { apikey: DEFAULT_SERVICE_KEY, authorization: `Bearer ${DEFAULT_SERVICE_KEY}`, 'content-type': 'application/json', prefer: 'return=representation' },
    body: JSON.stringify(fields),
  });
  assert.ok(reply.ok, `profile patch answered ${reply.status}`);
  return reply.json();
}

test('a batch that stops while the queue page is not shown says why when it is shown again', async () => {
  const { session } = program;
  const account = program.account(CANDIDATE);
  const userId = (await program.backendSession(CANDIDATE)).user.id;

  await openQueue(session);
  await queuePasted(session, POSTINGS);
  await applyToAll(session, 6);

  // Away from the queue page, the profile loses a fact every application needs.
  await clickTab(session, 'Profile');
  await session.waitFor('return location.pathname === "/profile"');
  const [before] = await patchProfile(userId, { email: null });
  try {
    await session.waitFor(`return ${tab('Applying to')}?.hasAttribute("data-marked") === true`, 120000);
    assert.equal(await session.execute('return location.pathname'), '/profile');
  } finally {
    await patchProfile(userId, { email: before?.email ?? account.email });
  }

  // Back on the queue page: the stop in the page's own words, and the mark is gone.
  await clickTab(session, 'Applying to');
  await session.waitFor('return document.body.textContent.includes("This candidate cannot apply yet")', 10000);
  assert.equal(await session.execute(`return ${tab('Applying to')}.hasAttribute("data-marked")`), false);
});
