// A run's documents in "Recent work" of the real program: a large tailored resume comes over the
// host's channel and shows from a blob: address, a small one through asset://, and WebKit's PDF
// viewer draws each inside the run's preview.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { desktopProgram } from './desktopProgram.mjs';
import { clickTab } from './pageSteps.mjs';

const EMAIL = 'jordan.lee@pelbrook.test';
const program = desktopProgram('run-documents', {
  startAtOnce: false,
  // The runs are on disk and linked in the backend before the program first lists them.
  async setUp() {
    const signedIn = await program.backendSession(EMAIL);
    for (const run of runs) await addRun(run, signedIn.access_token, signedIn.user.id);
    await program.start();
  },
});
const runsDir = join(program.dataDir, 'runs');
const onePagePdf = (padding) =>
  `%PDF-1.4\n%${'x'.repeat(padding)}\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj 2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj ` +
  '3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n';
const runs = [
  { id: randomUUID(), company: 'Large Resume Co', pdf: onePagePdf(3 << 20) },
  { id: randomUUID(), company: 'Small Resume Co', pdf: onePagePdf(10) },
];
// A local run folder as the worker leaves it, and the backend's row that links it to the candidate.
async function addRun(run, token, userId) {
  const folder = join(runsDir, `apply_2026-01-02T03-04-05-678Z_${run.id.slice(0, 8)}`);
  mkdirSync(join(folder, 'resume-tailoring'), { recursive: true });
  writeFileSync(join(folder, 'result.json'), JSON.stringify({ status: 'submitted', steps: [] }));
  writeFileSync(
    join(folder, 'resume-tailoring', 'job-description.json'),
    JSON.stringify({ title: 'Staff Engineer', company: run.company, location: 'Remote' }),
  );
  writeFileSync(join(folder, 'resume-tailoring', 'tailored-resume.pdf'), run.pdf, 'latin1');
  const backend = program.services.info.backend;
  const inserted = await fetch(`${backend.url}/rest/v1/application_runs`, {
    method: 'POST',
    headers: { apikey: backend.anonKey, authorization: `Bearer ${token}`, 'content-type': 'application/json' },
    body: JSON.stringify({ user_id: userId, run_id: run.id, outcome: 'applied' }),
  });
  assert.ok(inserted.ok, `inserting the run row: ${inserted.status} ${await inserted.text()}`);
}

// The preview frame below the run's row, once the page knows its address.
const frameOf = (company) =>
  `const row = [...document.querySelectorAll('.history-row')].find((r) => r.textContent.includes(${JSON.stringify(company)}));
   const frame = row.parentElement.querySelector('.history-preview iframe.rundocs-frame');`;

// Opens the run's preview and waits for its frame's address.
async function previewAddress(company) {
  await program.session.execute(`${frameOf(company)} row.querySelector('button[aria-label="Preview documents"]').click();`);
  await program.session.waitFor(`${frameOf(company)} return !!frame;`, 20000);
  return program.session.execute(`${frameOf(company)} return frame.getAttribute('src');`);
}

// WebKit's PDF viewer in the preview frame has drawn the document's one page.
async function viewerDrewThePage() {
  await program.session.switchToFrame('.history-preview iframe.rundocs-frame');
  try {
    await program.session.switchToFrame('iframe');
    try {
      await program.session.waitFor('return document.querySelectorAll(".page").length === 1', 20000);
    } finally {
      await program.session.switchToParent();
    }
  } finally {
    await program.session.switchToParent();
  }
}

test('a large resume shows from a blob: address and a small one through asset://', async () => {
  await program.signInAs(EMAIL);
  await clickTab(program.session, 'Recent work');
  await program.session.waitFor(
    `const rows = [...document.querySelectorAll('.history-row')].map((r) => r.textContent);
     return ${JSON.stringify(runs.map((r) => r.company))}.every((c) => rows.some((t) => t.includes(c)));`,
    30000,
  );

  assert.match(await previewAddress('Large Resume Co'), /^blob:app:\/\/localhost\/[0-9a-f-]+$/);
  await viewerDrewThePage();

  const small = await previewAddress('Small Resume Co');
  assert.match(small, /^asset:\/\/localhost\/.*tailored-resume\.pdf$/);
  await viewerDrewThePage();
});
