// The partner side of the demo beyond Northwind's book: the built-in partner
// (whose recruiters log runs through the connector compiled into the client),
// its recruiter with two imported candidates, and Northwind's own staffing
// platform as a connection of the main backend.
import { hashPassword } from '../auth/password.js';
import { isoAgo, uuidFor } from './ids.js';
import { insertRows } from './insert.js';
import { bookProfile, PARTNER } from './people.js';
import { placeId } from './reference.js';

export const BUILT_IN_PARTNER = {
  id: uuidFor('partner:tovren'),
  slug: 'tovren',
  name: 'Tovren Talent',
  accent: '#ffcc00',
  show_ai_cost: true,
};

export const BUILT_IN_RECRUITER = {
  key: 'tovren-recruiter',
  email: 'riley.park@tovren.test',
  password: 'riley-demo-password',
  role: 'recruiter at the built-in partner (signs in to its connector)',
  id: uuidFor('user:tovren-recruiter'),
};

const IMPORTED = [
  { key: 'maya', first: 'Maya', last: 'Chen', roles: ['Data Analyst'], city: ['Austin', 'TX'], externalId: 'TV-2001' },
  { key: 'omar', first: 'Omar', last: 'Haddad', roles: ['Account Executive'], city: ['Atlanta', 'GA'], externalId: 'TV-2002' },
].map((c) => ({ ...c, id: uuidFor(`user:${c.key}`), email: `${c.first}.${c.last}@example.org`.toLowerCase() }));

export const STAFFING_LABEL = 'Northwind OS';

/**
 * Seeds the built-in partner and, when the partner platform's address is
 * known, Northwind's staffing connection to it.
 */
export async function seedPartners(db, { now, staffingPlatform: platform = null }) {
  // The platform's address may still be coming (it starts beside this backend).
  const staffingPlatform = await platform;
  await insertRows(db, 'auth.users', [
    { id: BUILT_IN_RECRUITER.id, email: BUILT_IN_RECRUITER.email, password_hash: await hashPassword(BUILT_IN_RECRUITER.password), email_confirmed_at: isoAgo(now, 24 * 60) },
    ...IMPORTED.map((c) => ({ id: c.id, email: c.email, password_hash: null, email_confirmed_at: isoAgo(now, 24 * 20) })),
  ]);
  await insertRows(db, 'public.partner_companies', [BUILT_IN_PARTNER]);
  const member = uuidFor('member:tovren-recruiter');
  await insertRows(db, 'public.partner_members', [
    { id: member, partner_company_id: BUILT_IN_PARTNER.id, user_id: BUILT_IN_RECRUITER.id, role: 'recruiter' },
  ]);
  await db.transaction(async (tx) => {
    await tx.query("select set_config('app.revision_source', 'backfill', true)");
    for (const c of IMPORTED) {
      await insertRows(tx, 'public.candidate_profiles', [bookProfile({ ...c, family: 'data' }, BUILT_IN_PARTNER.id, placeId)]);
    }
  });
  await insertRows(db, 'public.recruiter_assignments', IMPORTED.map((c, i) => ({
    id: uuidFor(`assign:tovren:${c.key}`), partner_company_id: BUILT_IN_PARTNER.id, recruiter_member_id: member,
    candidate_user_id: c.id, is_active: true, assigned_at: isoAgo(now, 24 * (5 + i)),
  })));
  if (staffingPlatform) {
    await insertRows(db, 'public.staffing_connections', [{
      id: uuidFor('staffing:northwind'), partner_company_id: PARTNER.id, partner_slug: PARTNER.slug,
      kind: 'staffing_os', label: STAFFING_LABEL, supabase_url: staffingPlatform.url, anon_key: staffingPlatform.anonKey,
    }]);
  }
  return [BUILT_IN_RECRUITER];
}
