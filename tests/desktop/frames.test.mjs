// Embedded frames in the real window: run files and previews show inside the
// page, only the program's own page in the main frame has the host's channel, and
// a top-level navigation away still leaves by the outside-link rule.
import { test } from 'node:test';
import { createHash } from 'node:crypto';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, symlinkSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { desktopProgram } from './desktopProgram.mjs';
import { invokeScript, pageCallFunction } from './webdriver.mjs';
import { installRecordingHandler, waitUntil } from './recordingHandler.mjs';

const program = desktopProgram('frames', {
  services: false,
  ready: 'return typeof window.__pelbrookDispatch === "function" && !!document.querySelector("#root *")',
});
const handler = installRecordingHandler(program.home);
Object.assign(program.env, handler.env);
const runDir = join(program.dataDir, 'runs', 'apply_example_1');
mkdirSync(runDir, { recursive: true });
const pdfPath = join(runDir, 'tailored-resume.pdf');
writeFileSync(
  pdfPath,
  '%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj 2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj ' +
    '3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n',
);
const assetUrl = (path) => `asset://localhost/${encodeURIComponent(path)}`;
// A run document above the size from which the page reads it over the host's channel: the same
// one-page PDF with a long comment after its header.
const largePdfPath = join(runDir, 'large-resume.pdf');
const onePage = readFileSync(pdfPath, 'latin1');
const largePdf = Buffer.from(`%PDF-1.4\n%${'x'.repeat(2 << 20)}\n${onePage.slice('%PDF-1.4\n'.length)}`, 'latin1');
writeFileSync(largePdfPath, largePdf);
mkdirSync(join(program.home, 'outside'), { recursive: true });
writeFileSync(join(program.home, 'outside', 'large.pdf'), largePdf);
symlinkSync(join(program.home, 'outside', 'large.pdf'), join(runDir, 'large-link.pdf'));

// An address on this machine where nothing answers.
async function closedPort() {
  return new Promise((resolve) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function addFrame(id, src) {
  await program.session.execute(
    `const frame = document.createElement('iframe');
     frame.id = arguments[0];
     frame.src = arguments[1];
     document.body.appendChild(frame);`,
    [id, src],
  );
}

// The address of the document in the frame, once it is no longer the empty start document.
async function frameAddress(id, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  let address = 'about:blank';
  while (Date.now() < deadline) {
    await program.session.switchToFrame(`#${id}`);
    try {
      address = await program.session.execute('return location.href');
    } finally {
      await program.session.switchToParent();
    }
    if (address !== 'about:blank') break;
    await new Promise((r) => setTimeout(r, 100));
  }
  return address;
}

test('a run PDF shows in an embedded frame', async () => {
  await addFrame('run-pdf', assetUrl(pdfPath));
  assert.equal(await frameAddress('run-pdf'), assetUrl(pdfPath));
  // The PDF viewer runs inside it.
  await program.session.switchToFrame('#run-pdf');
  try {
    assert.ok(await program.session.execute('return !!document.querySelector("iframe, embed, canvas")'));
  } finally {
    await program.session.switchToParent();
  }
});

test('a large run PDF comes over the channel whole and loads in a frame from a blob: address, under the same scope', async () => {
  const invoke = (path) => program.session.executeAsync(invokeScript, ['read_large_asset', { path }]);
  // The scope rules of asset:// hold for the channel's reads.
  assert.deepEqual(await invoke(pdfPath), { ok: true, value: null }); // small: left to asset://
  for (const [path, error] of [
    [join(program.home, 'outside', 'large.pdf'), 'forbidden'],
    [join(runDir, 'large-link.pdf'), 'forbidden'],
    [join(runDir, '..', '..', '..', '..', 'outside', 'large.pdf'), 'forbidden'],
    [join(runDir, 'missing.pdf'), 'not found'],
  ]) {
    assert.deepEqual(await invoke(path), { ok: false, error, kind: 'string' }, path);
  }
  // The page's way: the bytes, a blob: address of them, and a frame showing it.
  const shown = await program.session.executeAsync(
    `const [path, done] = arguments;
     ${pageCallFunction}
     pageCall('read_large_asset', { path }).then((bytes) => {
       const frame = document.createElement('iframe');
       frame.id = 'large-pdf';
       frame.style.cssText = 'width:600px;height:400px';
       frame.src = URL.createObjectURL(new Blob([bytes], { type: 'application/pdf' }));
       document.body.appendChild(frame);
       crypto.subtle.digest('SHA-256', bytes).then((d) => done({
         isBytes: bytes instanceof Uint8Array,
         size: bytes.length,
         sha256: [...new Uint8Array(d)].map((b) => b.toString(16).padStart(2, '0')).join(''),
       }));
     }, (error) => done({ error: String(error) }));`,
    [largePdfPath],
  );
  assert.deepEqual(shown, { isBytes: true, size: largePdf.length, sha256: createHash('sha256').update(largePdf).digest('hex') });
  // Frames may load the page's own blob: addresses (runDocuments.test.mjs shows the viewer drawing one).
  assert.match(await frameAddress('large-pdf'), /^blob:app:\/\/localhost\/[0-9a-f-]+$/);
});

test('an https frame loads in place and never reaches the system browser', async () => {
  const src = `https://127.0.0.1:${await closedPort()}/preview?signature=abc`;
  await addFrame('preview', src);
  await new Promise((r) => setTimeout(r, 1500));
  assert.deepEqual(handler.opened(), []);
  assert.match(await program.session.execute('return location.href'), /^app:\/\/localhost\//);
});

test('no frame but the main one, showing the program\'s own page, has the channel', async () => {
  // The run PDF's frame has the origin asset://localhost, and scripts run in it.
  if (!(await program.session.execute('return !!document.getElementById("run-pdf")'))) await addFrame('run-pdf', assetUrl(pdfPath));
  assert.equal(await frameAddress('run-pdf'), assetUrl(pdfPath));
  if (!(await program.session.execute('return !!document.getElementById("https-frame")'))) {
    await addFrame('https-frame', `https://127.0.0.1:${await closedPort()}/preview`);
  }
  for (const id of ['run-pdf', 'https-frame']) {
    await program.session.switchToFrame(`#${id}`);
    try {
      assert.equal(await program.session.execute('return typeof window.__pelbrookChannel'), 'undefined', id);
    } finally {
      await program.session.switchToParent();
    }
  }
  // An empty frame shares the page's origin, but it is not the main frame.
  await program.session.execute(
    `const frame = document.createElement('iframe');
     frame.id = 'inline';
     document.body.appendChild(frame);`,
  );
  await program.session.waitFor('return document.getElementById("inline").contentDocument?.readyState === "complete"');
  assert.equal(await program.session.execute('return typeof document.getElementById("inline").contentWindow.__pelbrookChannel'), 'undefined');
  // The main frame keeps its commands.
  assert.equal(await program.session.execute('return typeof window.__pelbrookChannel'), 'function');
  const own = await program.session.executeAsync(invokeScript, ['app_data_dir', {}]);
  assert.equal(own.ok, true, own.error);
});

test('the main frame leaving for an https address opens it outside and the page stays', async () => {
  const before = await program.session.execute('return location.href');
  const target = `https://127.0.0.1:${await closedPort()}/posting/7`;
  await program.session.execute(
    `const a = document.createElement('a');
     a.id = 'same-tab-link';
     a.href = arguments[0];
     a.textContent = 'a link';
     a.style.cssText = 'position:fixed;top:4px;left:4px;z-index:2147483647;padding:8px;background:#fff';
     document.body.appendChild(a);`,
    [target],
  );
  await program.session.click('#same-tab-link');
  const opened = await waitUntil(() => handler.opened().includes(target));
  assert.ok(opened, `handler got: ${JSON.stringify(handler.opened())}`);
  assert.equal(await program.session.execute('return location.href'), before);
});
