// Sign-in with supabase-js: passwords, refresh tokens, sign-out and
// one-time link tokens.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { signJwt } from '../backend/auth/jwt.js';
import { DEMO, backendForTests, client, signedIn, userIdOf } from './helpers.js';

let backend;
before(async () => { backend = await backendForTests(); });
after(() => backend.stop());

describe('password sign-in', () => {
  it('answers a session whose user is the account', async () => {
    const { user, session } = await signedIn(backend, 'candidate');
    assert.equal(user.email, DEMO.candidate.email);
    assert.equal(user.id, userIdOf(backend, 'candidate'));
    assert.ok(session.access_token && session.refresh_token);
    assert.ok(session.expires_at > Date.now() / 1000);
  });

  const refusals = [
    ['a wrong password', { email: DEMO.candidate.email, password: 'wrong' }, 'invalid_credentials', 'Invalid login credentials'],
    ['an unknown e-mail', { email: 'nobody@pelbrook.test', password: 'whatever-it-is' }, 'invalid_credentials', 'Invalid login credentials'],
    ['an unconfirmed e-mail', DEMO.unconfirmed, 'email_not_confirmed', 'Email not confirmed'],
  ];
  for (const [what, creds, code, message] of refusals) {
    it(`refuses ${what} with the auth error`, async () => {
      const { data, error } = await client(backend).auth.signInWithPassword(creds);
      assert.equal(data.session, null);
      assert.equal(error.name, 'AuthApiError');
      assert.deepEqual([error.status, error.code, error.message], [400, code, message]);
    });
  }
});

describe('sessions', () => {
  it('refreshes into a new token pair, and the spent refresh token is refused', async () => {
    const { session } = await signedIn(backend, 'candidate');
    const first = await client(backend).auth.refreshSession({ refresh_token: session.refresh_token });
    assert.equal(first.error, null);
    assert.notEqual(first.data.session.refresh_token, session.refresh_token);
    const again = await client(backend).auth.refreshSession({ refresh_token: session.refresh_token });
    assert.equal(again.error.code, 'refresh_token_already_used');
    const next = await client(backend).auth.refreshSession({ refresh_token: first.data.session.refresh_token });
    assert.equal(next.error, null);
  });

  it('a local sign-out ends only that session', async () => {
    const one = await signedIn(backend, 'recruiter');
    const two = await signedIn(backend, 'recruiter');
    assert.equal((await one.sb.auth.signOut({ scope: 'local' })).error, null);
    const gone = await client(backend).auth.getUser(one.session.access_token);
    assert.equal(gone.error.name, 'AuthSessionMissingError');
    const still = await client(backend).auth.getUser(two.session.access_token);
    assert.equal(still.data.user.email, DEMO.recruiter.email);
    const refresh = await client(backend).auth.refreshSession({ refresh_token: one.session.refresh_token });
    assert.equal(refresh.error.code, 'refresh_token_not_found');
  });

  it('table requests with an expired or forged token get the JWT errors', async () => {
    const claims = { sub: userIdOf(backend, 'candidate'), role: 'authenticated', aud: 'authenticated' };
    const expired = signJwt({ ...claims, exp: Math.floor(Date.now() / 1000) - 10 }, backend.jwtSecret);
    const forged = signJwt({ ...claims, exp: Math.floor(Date.now() / 1000) + 600 }, 'not-the-secret');
    for (const [token, code, status] of [[expired, 'PGRST303', 401], [forged, 'PGRST301', 401]]) {
      const res = await fetch(`${backend.url}/rest/v1/jobs?select=id&limit=1`, { headers: { apikey: backend.anonKey, authorization: `Bearer ${token}` } });
      assert.equal(res.status, status);
      assert.equal((await res.json()).code, code);
    }
    const noKey = await fetch(`${backend.url}/rest/v1/jobs?select=id`);
    assert.equal(noKey.status, 401);
  });
});

describe('one-time link tokens', () => {
  async function generate(type, email) {
    const res = await fetch(`${backend.url}/auth/v1/admin/generate_link`, {
      method: 'POST',
      headers: { apikey: backend.serviceKey, authorization: `Bearer ${backend.serviceKey}`, 'content-type': 'application/json' },
      body: JSON.stringify({ type, email }),
    });
    return { status: res.status, body: await res.json() };
  }

  it('verifies once, signing the user in; the same hash is refused after', async () => {
    const { body } = await generate('magiclink', DEMO.recruiter.email);
    assert.match(body.action_link, /^pelbrook:\/\/auth\/callback\?token_hash=[0-9a-f]+&type=magiclink$/);
    const sb = client(backend);
    const first = await sb.auth.verifyOtp({ token_hash: body.hashed_token, type: 'magiclink' });
    assert.equal(first.error, null);
    assert.equal(first.data.user.email, DEMO.recruiter.email);
    const reused = await client(backend).auth.verifyOtp({ token_hash: body.hashed_token, type: 'magiclink' });
    assert.deepEqual([reused.error.status, reused.error.code], [403, 'otp_expired']);
  });

  it('a newer link replaces an unused older one, and a recovery hash is not a sign-in link', async () => {
    const older = (await generate('magiclink', DEMO.admin.email)).body.hashed_token;
    const newer = (await generate('magiclink', DEMO.admin.email)).body.hashed_token;
    assert.equal((await client(backend).auth.verifyOtp({ token_hash: older, type: 'magiclink' })).error.code, 'otp_expired');
    assert.equal((await client(backend).auth.verifyOtp({ token_hash: newer, type: 'email' })).error, null);
    const recovery = (await generate('recovery', DEMO.admin.email)).body.hashed_token;
    assert.equal((await client(backend).auth.verifyOtp({ token_hash: recovery, type: 'magiclink' })).error.code, 'otp_expired');
    assert.equal((await client(backend).auth.verifyOtp({ token_hash: recovery, type: 'recovery' })).error, null);
  });

  it('a link confirms an unconfirmed e-mail, after which the password works', async () => {
    const { body } = await generate('magiclink', DEMO.unconfirmed.email);
    assert.equal((await client(backend).auth.verifyOtp({ token_hash: body.hashed_token, type: 'magiclink' })).error, null);
    const { error } = await client(backend).auth.signInWithPassword(DEMO.unconfirmed);
    assert.equal(error, null);
  });

  it('only the service key may generate links, and only for known accounts', async () => {
    const res = await fetch(`${backend.url}/auth/v1/admin/generate_link`, {
      method: 'POST', headers: { apikey: backend.anonKey, 'content-type': 'application/json' },
      body: JSON.stringify({ type: 'magiclink', email: DEMO.candidate.email }),
    });
    assert.equal(res.status, 403);
    assert.equal((await generate('magiclink', 'stranger@pelbrook.test')).status, 404);
  });
});
