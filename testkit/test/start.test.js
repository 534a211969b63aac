// The start command others run: one JSON line with working addresses, key
// and accounts, then a clean stop on SIGTERM.
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { createServer } from 'node:net';
import { once } from 'node:events';
import { fileURLToPath } from 'node:url';
import { it } from 'node:test';

const script = (name) => fileURLToPath(new URL(`../../scripts/${name}`, import.meta.url));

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

  // What scripts/run prints of it: the partner platform's logins apart from Pelbrook's own
  // accounts, so a person with both (two passwords) is not listed twice as one kind.
  const printed = execFileSync(process.execPath, [script('print-demo.mjs')], { input: out.split('\n')[0], encoding: 'utf8' });
  const [own, partner] = printed.split('Partner platform logins');
  assert.match(own, new RegExp(`sam\\.rivera@northwind\\.test +sam-demo-password`));
  assert.doesNotMatch(own, /platform-password/);
  assert.match(partner, /sam\.rivera@northwind\.test +sam-platform-password/);
  assert.doesNotMatch(partner, /demo-password/);
  assert.ok(printed.includes(info.backend.url) && printed.includes(info.partner.url));
  child.kill('SIGTERM');
  const [code] = await once(child, 'exit');
  assert.equal(code, 0);
});

it('scripts/run takes a free port for a demo port that is taken, and hands that port to the stand-ins', async () => {
  // The website's demo port, held here unless a running demo holds it already.
  const holder = createServer();
  await new Promise((resolve) => holder.once('error', resolve).listen(54330, '127.0.0.1', resolve));
  try {
    const env = { ...process.env };
    for (const name of Object.keys(env)) if (name.startsWith('VITE_')) delete env[name];
    const demo = spawnSync(process.execPath, [script('free-ports.mjs'), '--demo'], { env, encoding: 'utf8' });
    assert.equal(demo.status, 0, demo.stderr);
    const site = demo.stdout.match(/^export VITE_SITE_ORIGIN=(http:\/\/127\.0\.0\.1:(\d+))$/m);
    assert.ok(site, demo.stdout);
    assert.notEqual(site[2], '54330');
    assert.match(demo.stderr, /http:\/\/127\.0\.0\.1:54330 \(website\) is taken; the demo uses http:\/\/127\.0\.0\.1:\d+ instead/);
    const args = execFileSync(process.execPath, [script('free-ports.mjs'), '--testkit-args'], {
      env: { ...env, VITE_SITE_ORIGIN: site[1] }, encoding: 'utf8',
    });
    assert.match(args, new RegExp(`--site-port ${site[2]}( |$)`));
    assert.match(args, /--backend-port \d+ .*--partner-port \d+ .*--favicon-port \d+/);
  } finally {
    holder.close();
  }
});
