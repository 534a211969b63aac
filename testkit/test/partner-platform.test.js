// The partner platform stand-in and what the main backend says about it:
// Northwind's staffing connection points at the platform, whose own logins
// work there and nowhere else; the built-in partner has a recruiter and a book.
import assert from 'node:assert/strict';
import { after, before, it } from 'node:test';
import { PARTNER_PLATFORM_ANON_KEY } from '../backend/keys.js';
import { BUILT_IN_PARTNER, BUILT_IN_RECRUITER, STAFFING_LABEL } from '../backend/seed/partners.js';
import { backendForTests, client, signedIn } from './helpers.js';

let platform;
let main;
before(async () => {
  platform = await backendForTests({ seed: 'platform', anonKey: PARTNER_PLATFORM_ANON_KEY });
  main = await backendForTests({ staffingPlatform: { url: platform.url, anonKey: platform.anonKey } });
});
after(async () => {
  await main?.stop();
  await platform?.stop();
});

it('lists Northwind\'s platform to its members only', async () => {
  const recruiter = await signedIn(main, 'recruiter');
  const { data, error } = await recruiter.sb.rpc('my_staffing_connections');
  assert.equal(error, null);
  assert.deepEqual(data, [{
    partner_company_id: data[0].partner_company_id, partner_slug: 'northwind', kind: 'staffing_os',
    label: STAFFING_LABEL, supabase_url: platform.url, anon_key: PARTNER_PLATFORM_ANON_KEY,
  }]);
  const candidate = await signedIn(main, 'candidate');
  assert.deepEqual((await candidate.sb.rpc('my_staffing_connections')).data, []);
});

it('signs in with the platform\'s own password, not the service\'s', async () => {
  const sb = client(platform);
  const own = await sb.auth.signInWithPassword({ email: 'sam.rivera@northwind.test', password: 'sam-platform-password' });
  assert.equal(own.error, null);
  assert.equal(own.data.session.user.email, 'sam.rivera@northwind.test');
  const service = await client(platform).auth.signInWithPassword({ email: 'sam.rivera@northwind.test', password: 'sam-demo-password' });
  assert.equal(service.error.code, 'invalid_credentials');
  assert.equal((await sb.auth.signOut({ scope: 'local' })).error, null);
});

it('gives the built-in partner\'s recruiter a membership and a book of two', async () => {
  const sb = client(main);
  const { error } = await sb.auth.signInWithPassword({ email: BUILT_IN_RECRUITER.email, password: BUILT_IN_RECRUITER.password });
  assert.equal(error, null);
  const membership = (await sb.rpc('my_partner_membership')).data[0];
  assert.deepEqual([membership.partner_company_id, membership.role], [BUILT_IN_PARTNER.id, 'recruiter']);
  const book = await sb.from('recruiter_assignments').select('candidate_user_id').eq('recruiter_member_id', membership.member_id);
  assert.equal(book.data.length, 2);
  assert.equal((await sb.rpc('my_cost_visibility')).data, true);
});
