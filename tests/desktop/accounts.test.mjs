// Two people, one after the other, on one computer: a candidate runs a batch while a partner
// connector session is kept on the device, signs out, and the next people to sign in see
// nothing of them: no batch figures, no finished runs, no posting addresses, no crash banner,
// and no recruiter frame for an account that has no profile at all.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { desktopProgram } from './desktopProgram.mjs';
import { applyToAll, openQueue as openQueuePage, queuePasted } from './pageSteps.mjs';

const program = desktopProgram('accounts', { env: { PELBROOK_STANDIN_DELAY_MS: '40' } });
const POSTINGS = ['https://boards.greenhouse.io/acme/jobs/5101', 'https://boards.greenhouse.io/acme/jobs/5102'];
const CONNECTOR_KEY = 'pelbrook.tovren.auth';

const signIn = (email) => program.signInAs(email);
const openQueue = () => openQueuePage(program.session);

async function signOut() {
  await program.session.click('button[aria-label="Sign out"]');
  await program.session.waitFor('return location.pathname === "/signin" && !!document.querySelector("#signin-email")', 60000);
}

/** A session of the partner platform's user, as its client library keeps it on the device. */
async function connectorSession() {
  const { url, anonKey, accounts } = program.services.info.partner;
  const riley = accounts.find((a) => a.email === 'riley.park@tovren.test');
  const reply = await fetch(`${url}/auth/v1/token?grant_type=password`, {
    method: 'POST',
    headers: { apikey: anonKey, 'content-type': 'application/json' },
    body: JSON.stringify({ email: riley.email, password: riley.password }),
  }).then((r) => r.json());
  assert.ok(reply.access_token, 'the partner platform signed riley in');
  return { ...reply, expires_at: reply.expires_at ?? Math.floor(Date.now() / 1000) + (reply.expires_in ?? 3600) };
}

const pageText = () => program.session.execute('return document.querySelector(".app-shell")?.textContent ?? ""');

test('nothing of one account shows to the next on the same computer', async () => {
  const { session } = program;
  // The first person: a candidate who runs a batch of two postings.
  await program.signInAs('jordan.lee@pelbrook.test', { skipTour: true });
  await openQueue();
  await queuePasted(session, POSTINGS);
  await applyToAll(session, 2);
  await session.waitFor('return document.querySelectorAll(".recent-row").length === 2', 120000);
  await session.waitFor('return /2 done/.test(document.querySelector(".queue-figures")?.textContent ?? "")', 30000);

  // A partner connector's session is kept on this device as the connector's client keeps it.
  const kept = JSON.stringify(await connectorSession());
  await session.execute('localStorage.setItem(arguments[0], arguments[1])', [CONNECTOR_KEY, kept]);
  await signOut();
  assert.equal(await session.execute('return localStorage.getItem(arguments[0])', [CONNECTOR_KEY]), null);

  // The second person has no profile and no partner: the screen for an account with nothing set
  // up, not a recruiter frame.
  await signIn('casey.quinn@pelbrook.test');
  await session.waitFor('return document.body.textContent.includes("Nothing is set up for this account")', 30000);
  const caseySees = await pageText();
  assert.ok(!caseySees.includes('No candidate'), `casey saw: ${caseySees.slice(0, 300)}`);
  assert.equal(
    await session.execute('return [...document.querySelectorAll(".pill, .tab-nav")].filter((p) => /recruiter/i.test(p.textContent)).length'),
    0,
    'no recruiter badge or tab',
  );
  await signOut();

  // The third person, a recruiter: the queue page shows nothing of the candidate's batch.
  await signIn('sam.rivera@northwind.test');
  await openQueue();
  await session.waitFor('return !!document.querySelector(".page-hero-title")');
  // Give a late figure the chance to appear before looking.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const samSees = await pageText();
  for (const posting of POSTINGS) assert.ok(!samSees.includes(posting), `sam saw ${posting}`);
  assert.equal(await session.execute('return document.querySelector(".queue-figures")?.textContent ?? null'), null);
  assert.equal(await session.execute('return document.querySelectorAll(".recent-row, .queue-banner, .lane-card.is-live").length'), 0);
  await signOut();

  // And the first person, back again, starts from a quiet page: the batch of the earlier
  // sign-in is over, its runs are in "Recent work" from the backend.
  await signIn('jordan.lee@pelbrook.test');
  await openQueue();
  await new Promise((resolve) => setTimeout(resolve, 1500));
  assert.equal(await session.execute('return document.querySelector(".queue-figures")?.textContent ?? null'), null);
});
