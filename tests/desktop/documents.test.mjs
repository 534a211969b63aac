// The profile and documents pages in the real program under Xvfb, against the local stand-ins:
// the profile renders for the demo candidate, and a document downloaded from the documents page
// reaches the default program as an address whose file has exactly the stored bytes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { desktopProgram } from './desktopProgram.mjs';
import { skipTour } from './pageSteps.mjs';
import { installRecordingHandler, waitUntil } from './recordingHandler.mjs';

const program = desktopProgram('documents');
const handler = installRecordingHandler(program.home);
Object.assign(program.env, handler.env);
const CANDIDATE = 'jordan.lee@pelbrook.test';

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

/** The stored bytes of the candidate's newest active resume, read straight from storage. */
async function storedResume() {
  const { url, anonKey } = program.services.info.backend;
  const token = await program.backendSession(CANDIDATE);
  const headers = { apikey: anonKey, authorization: `Bearer ${token.access_token}` };
  const [doc] = await fetch(
    `${url}/rest/v1/candidate_documents?select=name,bucket,storage_path&kind=eq.resume&status=eq.active&storage_path=not.is.null&order=created_at.desc&limit=1`,
    { headers },
  ).then((r) => r.json());
  const bytes = Buffer.from(await fetch(`${url}/storage/v1/object/authenticated/${doc.bucket}/${doc.storage_path}`, { headers }).then((r) => r.arrayBuffer()));
  return { name: doc.name, bytes };
}

const clickText = (selector, text) =>
  program.session.execute(`[...document.querySelectorAll(${JSON.stringify(selector)})].find((e) => e.textContent.trim() === ${JSON.stringify(text)}).click()`);

test('the profile renders, and a download from the documents page has the stored bytes', async () => {
  const { session } = program;
  await program.signInAs(CANDIDATE);
  await session.waitFor('return location.pathname === "/"', 30000);
  await skipTour(session);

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

  const file = join(program.home, 'downloaded.pdf');
  writeFileSync(file, Buffer.from(await fetch(address).then((r) => r.arrayBuffer())));
  const landed = readFileSync(file);
  assert.equal(landed.subarray(0, 5).toString('latin1'), '%PDF-');
  assert.equal(sha256(landed), sha256(expected.bytes));
});

test('typing "ITGC" in the target-role picker leaves the window answering', async () => {
  const { session } = program;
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
