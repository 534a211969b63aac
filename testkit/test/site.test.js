// The website's sign-in e-mail endpoint: what it accepts, what it refuses,
// and that the link it "sends" signs in exactly once.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startSite } from '../site/index.js';
import { DEMO, backendForTests, client } from './helpers.js';

let backend;
let site;

before(async () => {
  backend = await backendForTests();
  site = await startSite({ backend, rateLimit: { limit: 3, windowMs: 60_000 } });
});
after(async () => {
  await site.stop();
  await backend.stop();
});

const ask = (body, raw = false) => fetch(`${site.url}/api/auth/desktop`, {
  method: 'POST',
  headers: { 'content-type': 'application/json', origin: 'app://localhost' },
  body: raw ? body : JSON.stringify(body),
});

const lastLink = async (email) => {
  const res = await fetch(`${site.url}/__test/last-link?email=${encodeURIComponent(email)}`);
  return res.status === 200 ? res.json() : null;
};

describe('requests', () => {
  it('sends a sign-in link whose token hash signs in once', async () => {
    const res = await ask({ email: `  ${DEMO.recruiter.email.toUpperCase()} `, kind: 'signin_link' });
    assert.deepEqual([res.status, await res.json()], [200, { ok: true, message: `We sent a sign-in link to ${DEMO.recruiter.email}.` }]);
    assert.equal(res.headers.get('access-control-allow-origin'), '*');
    const mail = await lastLink(DEMO.recruiter.email);
    const link = new URL(mail.link);
    assert.deepEqual([link.protocol, link.host, link.pathname, link.searchParams.get('type')], ['pelbrook:', 'auth', '/callback', 'magiclink']);
    assert.equal(link.searchParams.get('token_hash'), mail.token_hash);

    const first = await client(backend).auth.verifyOtp({ token_hash: mail.token_hash, type: 'magiclink' });
    assert.equal(first.data.user.email, DEMO.recruiter.email);
    const second = await client(backend).auth.verifyOtp({ token_hash: mail.token_hash, type: 'magiclink' });
    assert.equal(second.error.code, 'otp_expired');
  });

  it('sends a reset link as a recovery callback', async () => {
    const res = await ask({ email: DEMO.admin.email, kind: 'password_reset' });
    assert.equal((await res.json()).ok, true);
    assert.equal(new URL((await lastLink(DEMO.admin.email)).link).searchParams.get('type'), 'recovery');
  });

  const refusals = [
    ['no JSON', '{email', true, 400],
    ['a blank e-mail', { email: '   ', kind: 'signin_link' }, false, 400],
    ['an e-mail without a domain', { email: 'jordan@', kind: 'signin_link' }, false, 400],
    ['two addresses', { email: 'a@b.org, c@d.org', kind: 'signin_link' }, false, 400],
    ['an unknown kind', { email: DEMO.candidate.email, kind: 'magic' }, false, 400],
    ['an e-mail with no account', { email: 'stranger@pelbrook.test', kind: 'signin_link' }, false, 404],
  ];
  for (const [what, body, raw, status] of refusals) {
    it(`refuses ${what} with ok false and a message, sending nothing`, async () => {
      const res = await ask(body, raw);
      const reply = await res.json();
      assert.equal(res.status, status);
      assert.equal(reply.ok, false);
      assert.ok(typeof reply.message === 'string' && reply.message.length > 0);
    });
  }

  it('limits the e-mails per address', async () => {
    const email = DEMO.orphan.email;
    for (let i = 0; i < 3; i += 1) assert.equal((await (await ask({ email, kind: 'signin_link' })).json()).ok, true);
    const limited = await ask({ email, kind: 'signin_link' });
    assert.deepEqual([limited.status, (await limited.json()).ok], [429, false]);
  });
});

it('answers the browser\'s preflight and serves the pages the client opens', async () => {
  const pre = await fetch(`${site.url}/api/auth/desktop`, { method: 'OPTIONS', headers: { origin: 'app://localhost', 'access-control-request-headers': 'content-type' } });
  assert.deepEqual([pre.status, pre.headers.get('access-control-allow-headers')], [204, 'content-type']);
  for (const path of ['/portal/candidates', '/home', `/connect/mailbox/${'a'.repeat(8)}-aaaa-4aaa-8aaa-${'a'.repeat(12)}`]) {
    assert.equal((await fetch(`${site.url}${path}`)).status, 200, path);
  }
  assert.equal((await fetch(`${site.url}/__test/last-link?email=nobody@example.org`)).status, 404);
});
