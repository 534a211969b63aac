// A whole signed update in the real program: an older build that trusts a key made for this
// test checks the local update server, refuses a tampered package and one signed with another
// key (its install tree stays as it was), then downloads the good package with progress,
// installs it into its marked install tree and restarts as the new version.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { makeKey, signBytes } from '../../testkit/update/minisign.js';
import { manifestFor, startUpdateServer } from '../../testkit/update/server.js';
import { programPath, outputDir } from './paths.mjs';
import { DesktopSession, freePort, invokeScript } from './webdriver.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const OLD_VERSION = '0.7.5';
const NEW_VERSION = '0.7.6';
const TARGET = process.arch === 'arm64' ? 'linux-aarch64' : 'linux-x86_64';

const home = mkdtempSync(join(tmpdir(), 'pelbrook-update-'));
const env = { XDG_DATA_HOME: join(home, 'data'), XDG_STATE_HOME: join(home, 'state'), HOME: home };
const install = join(home, 'install');
const key = makeKey();
const state = { manifest: null, package: null, sliceDelayMs: 40 };
let server;
let session;
let good;
let newProgramHash;

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

/** Every file of a tree with its digest, so any change to it shows. */
function treeDigest(dir) {
  const out = {};
  const walk = (at, prefix) => {
    for (const name of readdirSync(at).sort()) {
      const path = join(at, name);
      if (statSync(path).isDirectory()) walk(path, `${prefix}${name}/`);
      else out[`${prefix}${name}`] = sha256(readFileSync(path));
    }
  };
  walk(dir, '');
  return out;
}

/** The program and its page extension, copied into `dir`. */
function copyProgram(program, dir, { strip = false } = {}) {
  mkdirSync(dir, { recursive: true });
  if (strip) execFileSync('strip', ['-o', join(dir, 'pelbrook'), program]);
  else cpSync(program, join(dir, 'pelbrook'));
  const extensions = join(dirname(program), 'web-extensions');
  if (existsSync(extensions)) cpSync(extensions, join(dir, 'web-extensions'), { recursive: true });
}

before(async () => {
  const port = await freePort();
  // The older build: the test key and the local server are its build settings.
  const buildDir = join(root, 'build/host-update-test');
  execFileSync('cmake', ['-S', join(root, 'host'), '-B', buildDir, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=RelWithDebInfo',
    `-DPELBROOK_VERSION_OVERRIDE=${OLD_VERSION}`, `-DPELBROOK_UPDATE_PUBKEY=${key.buildSetting}`,
    `-DPELBROOK_UPDATE_ENDPOINT=http://127.0.0.1:${port}/latest.json`], { stdio: ['ignore', 'ignore', 'inherit'] });
  execFileSync('ninja', ['-C', buildDir, 'pelbrook', 'pelbrook_page_channel'], { stdio: ['ignore', 'ignore', 'inherit'] });
  copyProgram(join(buildDir, 'src/app/pelbrook'), install);
  writeFileSync(join(install, '.pelbrook-install'), 'pelbrook\n');

  // The newer build's package: the program as the release build made it, and its version.
  const stage = join(home, 'stage');
  copyProgram(programPath, stage, { strip: true });
  writeFileSync(join(stage, 'VERSION'), `${NEW_VERSION}\n`);
  newProgramHash = sha256(readFileSync(join(stage, 'pelbrook')));
  const names = readdirSync(stage);
  good = execFileSync('tar', ['-czf', '-', '-C', stage, ...names], { maxBuffer: 1 << 30 });

  server = await startUpdateServer({ port, state });
});

after(async () => {
  await session?.stop().catch(() => {});
  await server?.stop();
});

const manifest = (signature) =>
  manifestFor({ version: NEW_VERSION, target: TARGET, url: server.packageUrl, signature, notes: 'Signed test update.' });

const clickButton = (label) => session.execute(`
  const button = Array.from(document.querySelectorAll('[role="dialog"] button')).find((b) => b.textContent.trim() === ${JSON.stringify(label)});
  if (!button) return false;
  button.click();
  return true;`);

const call = (cmd, payload = {}) => session.executeAsync(invokeScript, [cmd, payload]);

async function saveScreenshot(name) {
  mkdirSync(outputDir, { recursive: true });
  writeFileSync(join(outputDir, `${name}.png`), await session.screenshot());
}

test('a tampered package is refused and the install tree stays as it was', async () => {
  const tampered = Buffer.from(good);
  tampered[Math.floor(tampered.length / 2)] ^= 0xff;
  state.manifest = manifest(signBytes(good, key, `pelbrook ${NEW_VERSION}`));
  state.package = tampered;
  const untouched = treeDigest(install);

  session = await DesktopSession.start({ binary: join(install, 'pelbrook'), env });
  await session.waitFor('return document.querySelector("[role=dialog]")?.textContent.includes("Update available") === true', 30000);
  assert.match(await session.execute('return document.querySelector("[role=dialog]").textContent'), new RegExp(`${OLD_VERSION} → ${NEW_VERSION}`));
  assert.equal(await clickButton('Install and restart'), true);
  await session.waitFor('return !!document.querySelector(".update-status-error")', 60000);
  assert.deepEqual(treeDigest(install), untouched);
});

test('garbage from the server is an error and an older version is no update', async () => {
  state.manifest = '<html>not a manifest</html>';
  const garbage = await call('plugin:updater|check');
  assert.equal(garbage.ok, false);
  assert.match(garbage.error, /manifest/);
  state.manifest = manifestFor({ version: '0.7.4', target: TARGET, url: server.packageUrl, signature: 'x' });
  assert.deepEqual(await call('plugin:updater|check'), { ok: true, value: null });
});

test('a package signed with another key is refused', async () => {
  state.manifest = manifest(signBytes(good, makeKey(), `pelbrook ${NEW_VERSION}`));
  state.package = good;
  const untouched = treeDigest(install);
  const check = await call('plugin:updater|check');
  assert.equal(check.ok, true, check.error);
  assert.equal(check.value.version, NEW_VERSION);
  const installed = await call('plugin:updater|download_and_install', { rid: check.value.rid, onEvent: 'probe' });
  assert.equal(installed.ok, false);
  assert.match(installed.error, /another key/);
  assert.deepEqual(treeDigest(install), untouched);
});

test('the signed package downloads with progress, installs, and the program restarts as the new version', async () => {
  state.manifest = manifest(signBytes(good, key, `pelbrook ${NEW_VERSION}`));
  state.package = good;
  const pid = Number(readFileSync(`/proc/${session.driver.pid}/task/${session.driver.pid}/children`, 'utf8').trim().split(/\s+/)[0]);
  assert.ok(pid > 0, 'the program runs under the driver');

  // The prompt still holds the update of the first check, whose signature is the good one.
  assert.equal(await clickButton('Retry install'), true);
  await session.waitFor(`const bar = document.querySelector('[role="progressbar"]');
    const value = Number(bar?.getAttribute('aria-valuenow'));
    return value > 0 && value < 100;`, 60000);
  // The install may finish and restart the program before the picture is taken; the progress
  // itself was seen above, so a missed picture is no failure.
  await saveScreenshot('update-downloading').catch(() => undefined);

  // Installed into the marked tree, then the same process starts the new program.
  const deadline = Date.now() + 120000;
  while (Date.now() < deadline) {
    let running = null;
    try {
      running = sha256(readFileSync(`/proc/${pid}/exe`));
    } catch {
      // Between the old program and the new one.
    }
    if (running === newProgramHash) break;
    await new Promise((r) => setTimeout(r, 250));
  }
  assert.equal(sha256(readFileSync(`/proc/${pid}/exe`)), newProgramHash, 'the restarted process runs the new program');
  assert.equal(readFileSync(join(install, 'VERSION'), 'utf8'), `${NEW_VERSION}\n`);
  assert.ok(existsSync(join(install, '.pelbrook-install')), 'the tree keeps its marker');

  // The restarted program left the driver behind; it is stopped, and the installed program is
  // asked for its version.
  process.kill(pid, 'SIGTERM');
  session.driver.kill('SIGTERM');
  session = undefined;
  const deadlineGone = Date.now() + 10000;
  while (existsSync(`/proc/${pid}`) && Date.now() < deadlineGone) await new Promise((r) => setTimeout(r, 100));
  session = await DesktopSession.start({ binary: join(install, 'pelbrook'), env });
  await session.waitFor('return typeof window.__pelbrookChannel === "function"');
  const version = await call('plugin:app|version');
  assert.deepEqual(version, { ok: true, value: NEW_VERSION });
});
