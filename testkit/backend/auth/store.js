// Accounts, sessions, refresh tokens and one-time tokens in the database.
// These run as the database owner: the auth schema has no HTTP grants.
import { randomBytes, randomUUID } from 'node:crypto';

const USER_COLUMNS = 'id, email, password_hash, email_confirmed_at, last_sign_in_at, app_metadata, user_metadata, created_at, updated_at';

export function createAuthStore(db) {
  const one = async (sql, params) => (await db.query(sql, params)).rows[0] ?? null;

  return {
    userByEmail: (email) => one(`select ${USER_COLUMNS} from auth.users where lower(email) = lower($1)`, [email]),
    userById: (id) => one(`select ${USER_COLUMNS} from auth.users where id = $1`, [id]),

    async createUser({ id = randomUUID(), email, passwordHash = null, confirmed = true, userMetadata = {} }) {
      return one(
        `insert into auth.users (id, email, password_hash, email_confirmed_at, user_metadata)
         values ($1, $2, $3, case when $4 then now() end, $5::jsonb) returning ${USER_COLUMNS}`,
        [id, email, passwordHash, confirmed, JSON.stringify(userMetadata)],
      );
    },

    async updateUser(id, { passwordHash, email, userMetadata, confirm }) {
      return one(
        `update auth.users set
           password_hash = coalesce($2, password_hash),
           email = coalesce($3, email),
           user_metadata = case when $4::jsonb is null then user_metadata else user_metadata || $4::jsonb end,
           email_confirmed_at = case when $5 then coalesce(email_confirmed_at, now()) else email_confirmed_at end,
           updated_at = now()
         where id = $1 returning ${USER_COLUMNS}`,
        [id, passwordHash ?? null, email ?? null, userMetadata ? JSON.stringify(userMetadata) : null, Boolean(confirm)],
      );
    },

    // A new session with its first refresh token.
    async startSession(userId) {
      return db.transaction(async (tx) => {
        const session = (await tx.query('insert into auth.sessions (user_id) values ($1) returning id', [userId])).rows[0];
        const token = randomBytes(24).toString('base64url');
        await tx.query('insert into auth.refresh_tokens (token, session_id, user_id) values ($1, $2, $3)', [token, session.id, userId]);
        await tx.query('update auth.users set last_sign_in_at = now() where id = $1', [userId]);
        return { sessionId: session.id, refreshToken: token };
      });
    },

    // Exchanges a refresh token for a new one in the same session. Answers
    // {error} when the token is unknown, already used or its session ended.
    async rotateRefreshToken(token) {
      return db.transaction(async (tx) => {
        const row = (await tx.query(
          `select r.token, r.revoked, r.session_id, r.user_id from auth.refresh_tokens r
             join auth.sessions s on s.id = r.session_id where r.token = $1`, [token])).rows[0];
        if (!row) return { error: 'not_found' };
        if (row.revoked) return { error: 'already_used' };
        await tx.query('update auth.refresh_tokens set revoked = true where token = $1', [token]);
        const next = randomBytes(24).toString('base64url');
        await tx.query('insert into auth.refresh_tokens (token, session_id, user_id) values ($1, $2, $3)', [next, row.session_id, row.user_id]);
        await tx.query('update auth.sessions set refreshed_at = now() where id = $1', [row.session_id]);
        return { sessionId: row.session_id, userId: row.user_id, refreshToken: next };
      });
    },

    sessionExists: async (id) => Boolean(await one('select 1 as ok from auth.sessions where id = $1', [id])),
    endSession: (id) => db.query('delete from auth.sessions where id = $1', [id]),
    endAllSessions: (userId) => db.query('delete from auth.sessions where user_id = $1', [userId]),
    endOtherSessions: (userId, keep) => db.query('delete from auth.sessions where user_id = $1 and id is distinct from $2', [userId, keep ?? null]),

    // A one-time link token; earlier unused tokens of the same kind for the
    // user stop working, as a new e-mail replaces the old one.
    async issueOneTimeToken(userId, type, ttlSeconds) {
      const hash = randomBytes(28).toString('hex');
      await db.transaction(async (tx) => {
        await tx.query('delete from auth.one_time_tokens where user_id = $1 and token_type = $2 and used_at is null', [userId, type]);
        await tx.query(
          `insert into auth.one_time_tokens (token_hash, user_id, token_type, expires_at)
           values ($1, $2, $3, now() + make_interval(secs => $4))`, [hash, userId, type, ttlSeconds]);
      });
      return hash;
    },

    // Marks a token used and answers its user id, or null when the token is
    // unknown, of another kind, used or expired.
    async consumeOneTimeToken(hash, acceptedTypes) {
      const row = await one(
        `update auth.one_time_tokens set used_at = now()
          where token_hash = $1 and token_type = any($2::text[]) and used_at is null and expires_at > now()
          returning user_id, token_type`, [hash, `{${acceptedTypes.join(',')}}`]);
      return row;
    },
  };
}
