// The page's plugin commands in the real program: the permission gate, the
// app version, the settings store on disk, files served below the run
// folders, and the sign-in links the program was started with or is handed
// while it runs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { chmodSync, existsSync, mkdtempSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { desktopProgram } from './desktopProgram.mjs';
import { invokeScript } from './webdriver.mjs';
import { programPath } from './paths.mjs';

const repoRoot = fileURLToPath(new URL('../..', import.meta.url));
const startLink = 'pelbrook://auth/callback?token_hash=start-hash&type=magiclink';
const program = desktopProgram('plugins', {
  services: false,
  args: [startLink],
  // The page's host module is loaded: these tests need its calls and events, not its screens.
  ready: 'return document.readyState === "complete" && typeof window.__pelbrookDispatch === "function"',
});
const { dataDir } = program;
const resume = join(dataDir, 'runs', 'run 1', 'resume.pdf');
const resumeBytes = '%PDF-1.4 a small resume';
mkdirSync(join(dataDir, 'runs', 'run 1'), { recursive: true });
writeFileSync(resume, resumeBytes);
writeFileSync(join(dataDir, 'runs', 'run 1', 'cover%41.pdf'), 'cover');
writeFileSync(join(dataDir, 'notes.txt'), 'not below a run folder');

const invoke = (cmd, payload = {}) => program.session.executeAsync(invokeScript, [cmd, payload]);

// Fetches an asset address from the page: status, body text and Content-Range.
const fetchScript = `
  const [url, range, done] = arguments;
  fetch(url, range ? { headers: { Range: range } } : {}).then(
    async (response) => done({ status: response.status, body: await response.text(), range: response.headers.get('content-range') }),
    (error) => done({ error: String(error) }),
  );
`;
const assetUrl = (path) => `asset://localhost/${encodeURIComponent(path)}`;

test('the page reads the app version through the gate', async () => {
  assert.deepEqual(await invoke('plugin:app|version'), { ok: true, value: '0.7.6' });
});

test('an ungranted command is refused with the ACL text and the program carries on', async () => {
  for (const cmd of ['plugin:process|exit', 'plugin:shell|execute', 'plugin:window|close']) {
    const answer = await invoke(cmd);
    assert.equal(answer.ok, false);
    assert.equal(answer.error, `Command ${cmd} not allowed by ACL`);
  }
  assert.deepEqual(await invoke('plugin:app|name'), { ok: true, value: 'Pelbrook' });
});

test('the page title bar can move and maximise the window', async () => {
  assert.deepEqual(await invoke('plugin:window|start_dragging'), { ok: true, value: null });
  assert.deepEqual(await invoke('plugin:window|internal_toggle_maximize'), { ok: true, value: null });
  assert.deepEqual(await invoke('plugin:window|internal_toggle_maximize'), { ok: true, value: null });
});

test('the settings store round-trips through settings.json in the data folder', async () => {
  const loaded = await invoke('plugin:store|load', { path: 'settings.json' });
  assert.equal(loaded.ok, true);
  const rid = loaded.value;
  assert.deepEqual(await invoke('plugin:store|set', { rid, key: 'desktop_test', value: { lanes: 2 } }), { ok: true, value: null });
  assert.deepEqual(await invoke('plugin:store|save', { rid }), { ok: true, value: null });
  const saved = JSON.parse(readFileSync(join(dataDir, 'settings.json'), 'utf8'));
  assert.deepEqual(saved.desktop_test, { lanes: 2 });
  assert.deepEqual(await invoke('plugin:store|get', { rid, key: 'desktop_test' }), { ok: true, value: [{ lanes: 2 }, true] });
  const escape = await invoke('plugin:store|load', { path: '../outside.json' });
  assert.equal(escape.ok, false);
});

test('files below the run folders are served, with ranges; others are refused', async () => {
  const whole = await program.session.executeAsync(fetchScript, [assetUrl(resume), null]);
  assert.deepEqual(whole, { status: 200, body: resumeBytes, range: null });
  const part = await program.session.executeAsync(fetchScript, [assetUrl(resume), 'bytes=0-7']);
  assert.deepEqual(part, { status: 206, body: '%PDF-1.4', range: `bytes 0-7/${resumeBytes.length}` });
  const outside = await program.session.executeAsync(fetchScript, [assetUrl(join(dataDir, 'notes.txt')), null]);
  assert.equal(outside.status, 403);
  const missing = await program.session.executeAsync(fetchScript, [assetUrl(join(dataDir, 'runs', 'missing.pdf')), null]);
  assert.equal(missing.status, 404);
  // A name that itself looks percent-encoded is decoded exactly once.
  const odd = await program.session.executeAsync(fetchScript, [assetUrl(join(dataDir, 'runs', 'run 1', 'cover%41.pdf')), null]);
  assert.deepEqual(odd, { status: 200, body: 'cover', range: null });
});

test('the link the program was started with is the current deep link', async () => {
  assert.deepEqual(await invoke('plugin:deep-link|get_current'), { ok: true, value: [startLink] });
});

test('a second start hands its link to the running program and ends', async () => {
  await program.session.execute(`
    window.__deepLinks = [];
    const previous = window.__pelbrookDispatch;
    window.__pelbrookDispatch = (event, payload) => {
      if (event === 'deep-link://new-url') window.__deepLinks.push(payload);
      return previous && previous(event, payload);
    };
  `);
  const laterLink = 'pelbrook://auth/callback?token_hash=later-hash&type=magiclink';
  // Started by the desktop: its launch token goes to the running window with the link.
  const launched = { ...process.env, ...program.env, DESKTOP_STARTUP_ID: 'pelbrook-test-launch_TIME0' };
  const second = spawnSync(programPath, [laterLink], { env: launched, timeout: 30000 });
  assert.equal(second.status, 0, second.stderr?.toString());
  await program.session.waitFor('return window.__deepLinks.length > 0');
  assert.deepEqual(await program.session.execute('return window.__deepLinks'), [[laterLink]]);
});

test('the install step registers the program for pelbrook links', async () => {
  const root = mkdtempSync(join(tmpdir(), 'pelbrook-entry-'));
  const xdg = { ...process.env, XDG_DATA_HOME: join(root, 'data'), XDG_CONFIG_HOME: join(root, 'config'), XDG_CURRENT_DESKTOP: '', DE: '' };
  const entryFile = join(root, 'data', 'applications', 'pelbrook.desktop');
  // A stand-in program that records the arguments it was started with.
  const install = (program) => {
    mkdirSync(dirname(program), { recursive: true });
    writeFileSync(program, `#!/bin/sh\nprintf '%s\\n' "$@" > '${join(root, 'started.txt')}'\n`);
    chmodSync(program, 0o755);
    execFileSync(join(repoRoot, 'scripts', 'install-desktop-entry'), [program], { env: xdg });
    const validated = spawnSync('desktop-file-validate', [entryFile], { encoding: 'utf8' });
    assert.equal(validated.status, 0, validated.stdout + validated.stderr);
    return readFileSync(entryFile, 'utf8').split('\n');
  };

  // A path that needs no quotes gets none: openers without a desktop of their
  // own would run the quotes as part of the name.
  const plain = join(root, 'apps', 'pelbrook');
  const lines = install(plain);
  assert.ok(lines.includes(`Exec=${plain} %u`), lines.join('\n'));
  assert.ok(lines.includes('MimeType=x-scheme-handler/pelbrook;'));
  assert.ok(lines.includes('StartupNotify=true'));
  const handler = execFileSync('xdg-mime', ['query', 'default', 'x-scheme-handler/pelbrook'], { env: xdg });
  assert.equal(handler.toString().trim(), 'pelbrook.desktop');
  const link = 'pelbrook://auth/callback?token_hash=opened&type=magiclink';
  const opened = spawnSync('xdg-open', [link], { env: xdg, encoding: 'utf8', timeout: 20000 });
  assert.equal(opened.status, 0, opened.stderr);
  const started = join(root, 'started.txt');
  for (let i = 0; i < 100 && !existsSync(started); i++) await new Promise((done) => setTimeout(done, 100));
  assert.equal(readFileSync(started, 'utf8'), `${link}\n`);

  // One with characters the entry rules reserve is quoted, escaped twice.
  const odd = join(root, 'my apps', 'pel$brook');
  assert.ok(install(odd).includes(`Exec="${join(root, 'my apps', 'pel\\\\$brook')}" %u`));
});
