// The start command others run: one JSON line with working addresses, key
// and accounts, then a clean stop on SIGTERM.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { fileURLToPath } from 'node:url';
import { it } from 'node:test';

it('prints one line that is enough to sign in, and stops on SIGTERM', async () => {
  const child = spawn(process.execPath, [fileURLToPath(new URL('../start.mjs', import.meta.url))], { stdio: ['ignore', 'pipe', 'inherit'] });
  let out = '';
  child.stdout.setEncoding('utf8');
  while (!out.includes('\n')) {
    const [chunk] = await once(child.stdout, 'data');
    out += chunk;
  }
  const info = JSON.parse(out.split('\n')[0]);
  const { email, password } = info.accounts.find((a) => a.email === 'jordan.lee@pelbrook.test');
  const signIn = await fetch(`${info.backend.url}/auth/v1/token?grant_type=password`, {
    method: 'POST', headers: { apikey: info.backend.anonKey, 'content-type': 'application/json' }, body: JSON.stringify({ email, password }),
  });
  assert.equal(signIn.status, 200);
  const link = await fetch(info.site.signInEndpoint, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ email, kind: 'signin_link' }) });
  assert.equal((await link.json()).ok, true);
  assert.match((await (await fetch(`${info.site.lastLink}${encodeURIComponent(email)}`)).json()).link, /^pelbrook:\/\/auth\/callback\?/);
  child.kill('SIGTERM');
  const [code] = await once(child, 'exit');
  assert.equal(code, 0);
});
