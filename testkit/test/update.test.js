// The update stand-in's signatures are real minisign signatures: the minisign
// tool accepts them with the test key and refuses a changed file.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { it } from 'node:test';
import { makeKey, signBytes } from '../update/minisign.js';
import { manifestFor, startUpdateServer } from '../update/server.js';

const hasMinisign = (() => {
  try {
    execFileSync('minisign', ['-v'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
})();

it('signs packages that minisign verifies, trusted comment included', { skip: !hasMinisign && 'minisign is not installed' }, () => {
  const dir = mkdtempSync(join(tmpdir(), 'update-sign-'));
  const key = makeKey();
  const bytes = Buffer.from('package bytes');
  writeFileSync(join(dir, 'pkg'), bytes);
  writeFileSync(join(dir, 'pkg.minisig'), signBytes(bytes, key, 'pelbrook 0.7.7'));
  writeFileSync(join(dir, 'key.pub'), key.publicKeyFile);
  const out = execFileSync('minisign', ['-V', '-p', join(dir, 'key.pub'), '-m', join(dir, 'pkg')]).toString();
  assert.match(out, /Trusted comment: pelbrook 0\.7\.7/);
  writeFileSync(join(dir, 'pkg'), Buffer.from('package bytez'));
  assert.throws(() => execFileSync('minisign', ['-V', '-p', join(dir, 'key.pub'), '-m', join(dir, 'pkg')], { stdio: 'pipe' }));
});

it('serves the manifest, nothing new as 204, and the package whole', async () => {
  const state = { manifest: null, package: Buffer.alloc(600 * 1024, 7), sliceDelayMs: 1 };
  const server = await startUpdateServer({ state });
  try {
    assert.equal((await fetch(server.manifestUrl)).status, 204);
    state.manifest = manifestFor({ version: '0.7.7', target: 'linux-x86_64', url: server.packageUrl, signature: 'sig' });
    const manifest = await (await fetch(server.manifestUrl)).json();
    assert.equal(manifest.platforms['linux-x86_64'].url, server.packageUrl);
    const download = await fetch(server.packageUrl);
    assert.equal(download.headers.get('content-length'), String(600 * 1024));
    assert.deepEqual(Buffer.from(await download.arrayBuffer()), state.package);
  } finally {
    await server.stop();
  }
});
