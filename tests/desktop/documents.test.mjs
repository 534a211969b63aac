// The profile and documents pages in the real program under Xvfb, against the local stand-ins:
// the profile renders for the demo candidate, and a document downloaded from the documents page
// reaches the default program as an address whose file has exactly the stored bytes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startLocalServices } from '../../web/tests/browser/localServices.mjs';
import { DesktopSession } from './webdriver.mjs';
import { programPath } from './paths.mjs';
import { installRecordingHandler, waitUntil } from './recordingHandler.mjs';

const home = mkdtempSync(join(tmpdir(), 'pelbrook-documents-'));
const handler = installRecordingHandler(home);
const env = { XDG_DATA_HOME: join(home, 'data'), XDG_STATE_HOME: join(home, 'state'), HOME: home, ...handler.env };
const CANDIDATE = 'jordan.lee@pelbrook.test';
let services;
let session;

before(async () => {
  services = await startLocalServices();
  session = await DesktopSession.start({ binary: programPath, env });
});

after(async () => {
  await session?.stop();
  await services?.stop();
});

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

/** The stored bytes of the candidate's newest active resume, read straight from storage. */
async function storedResume() {
  const { url, anonKey } = services.info.backend;
  const { password } = services.info.accounts.find((a) => a.email === CANDIDATE);
  const token = await fetch(`${url}/auth/v1/token?grant_type=password`, {
    method: 'POST',
    headers: { apikey: anonKey, 'content-type': 'application/json' },
    body: JSON.stringify({ email: CANDIDATE, password }),
  }).then((r) => r.json());
  const headers = { apikey: anonKey, authorization: `Bearer ${token.access_token}` };
  const [doc] = await fetch(
    `${url}/rest/v1/candidate_documents?select=name,bucket,storage_path&kind=eq.resume&status=eq.active&storage_path=not.is.null&order=created_at.desc&limit=1`,
    { headers },
  ).then((r) => r.json());
  const bytes = Buffer.from(await fetch(`${url}/storage/v1/object/authenticated/${doc.bucket}/${doc.storage_path}`, { headers }).then((r) => r.arrayBuffer()));
  return { name: doc.name, bytes };
}

const clickText = (selector, text) =>
  session.execute(`[...document.querySelectorAll(${JSON.stringify(selector)})].find((e) => e.textContent.trim() === ${JSON.stringify(text)}).click()`);

test('the profile renders, and a download from the documents page has the stored bytes', async () => {
  await session.waitFor('return location.pathname === "/signin" && !!document.querySelector("#signin-email")', 30000);
  const { email, password } = services.info.accounts.find((a) => a.email === CANDIDATE);
  await session.type('#signin-email', email);
  await session.type('#signin-password', password);
  await session.click('.signin-card button[type="submit"]');
  await session.waitFor('return location.pathname === "/"', 30000);
  await session.waitFor('return !!document.querySelector(".tour-card")', 30000);
  await session.click('.tour-card .tour-skip');
  await session.waitFor('return !document.querySelector(".tour-card")');

  await clickText('.tab-nav', 'Profile');
  await session.waitFor('return document.querySelector(".profile-name")?.textContent === "Jordan Lee"', 30000);
  await session.waitFor('return /% ready/.test(document.querySelector(".completeness-pill")?.textContent ?? "")', 30000);

  const expected = await storedResume();
  await clickText('.tab-nav', 'Documents');
  await session.waitFor(`return [...document.querySelectorAll(".doc-row")].some((r) => r.textContent.includes(${JSON.stringify(expected.name)}))`, 30000);
  await session.execute(`document.querySelector('[aria-label=${JSON.stringify(`Actions for ${expected.name}`)}]').click()`);
  await session.waitFor('return [...document.querySelectorAll("[role=menuitem]")].some((m) => m.textContent.trim() === "Download")');
  await clickText('[role=menuitem]', 'Download');
  const address = await waitUntil(() => handler.opened().find((a) => a.includes('/storage/v1/object/sign/')), 20000);
  assert.ok(address, `handler got: ${JSON.stringify(handler.opened())}`);

  const file = join(home, 'downloaded.pdf');
  writeFileSync(file, Buffer.from(await fetch(address).then((r) => r.arrayBuffer())));
  const landed = readFileSync(file);
  assert.equal(landed.subarray(0, 5).toString('latin1'), '%PDF-');
  assert.equal(sha256(landed), sha256(expected.bytes));
});

test('typing "ITGC" in the target-role picker leaves the window answering', async () => {
  await clickText('.tab-nav', 'Profile');
  await session.waitFor('return document.querySelector(".profile-name")?.textContent === "Jordan Lee"', 30000);
  await session.execute('document.querySelector("[aria-label^=\\"Edit application defaults\\"]").click()');
  await session.waitFor('return !!document.querySelector("[aria-label=\\"Add a target role\\"]")', 30000);
  await session.type('[aria-label="Add a target role"]', 'ITGC');
  // The role key runs on every keystroke; a page that hangs would leave this script unanswered.
  await session.waitFor('return document.querySelector("[aria-label=\\"Add a target role\\"]").value === "ITGC"', 10000);
  await session.waitFor(`return [...document.querySelectorAll("[role=option]")].some((o) => o.textContent.includes('Add "ITGC"'))`, 10000);
  assert.equal(await session.execute('return 1 + 1'), 2);
});
