// The partner platform: a backend project of the same kind as the service's,
// standing in for a partner's own staffing system and for the built-in
// connector's project. Only its sign-in is used, so it holds logins and
// nothing else; they are not the same passwords as on the main backend.
import { hashPassword } from '../auth/password.js';
import { isoAgo, uuidFor } from './ids.js';
import { insertRows } from './insert.js';

export const PLATFORM_ACCOUNTS = [
  { key: 'sam', email: 'sam.rivera@northwind.test', password: 'sam-platform-password', role: 'Northwind OS login of the Northwind recruiter' },
  { key: 'riley', email: 'riley.park@tovren.test', password: 'riley-platform-password', role: 'connector login of the built-in partner\'s recruiter' },
].map((a) => ({ ...a, id: uuidFor(`platform-user:${a.key}`) }));

export async function seedPlatform(db, { now }) {
  const users = [];
  for (const a of PLATFORM_ACCOUNTS) {
    users.push({ id: a.id, email: a.email, password_hash: await hashPassword(a.password), email_confirmed_at: isoAgo(now, 24 * 90) });
  }
  await insertRows(db, 'auth.users', users);
  return PLATFORM_ACCOUNTS.map(({ email, password, role, id }) => ({ email, password, role, user_id: id }));
}
