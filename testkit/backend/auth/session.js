// The user and session records the auth endpoints answer with.
import { signJwt } from './jwt.js';

const iso = (v) => (v instanceof Date ? v.toISOString() : v ?? null);

export function userJson(user) {
  return {
    id: user.id,
    aud: 'authenticated',
    role: 'authenticated',
    email: user.email,
    email_confirmed_at: iso(user.email_confirmed_at),
    phone: '',
    confirmed_at: iso(user.email_confirmed_at),
    last_sign_in_at: iso(user.last_sign_in_at),
    app_metadata: user.app_metadata ?? {},
    user_metadata: user.user_metadata ?? {},
    identities: [],
    created_at: iso(user.created_at),
    updated_at: iso(user.updated_at),
    is_anonymous: false,
  };
}

export function accessToken({ user, sessionId, method, issuer, secret, ttlSeconds, now = Date.now() }) {
  const iat = Math.floor(now / 1000);
  return signJwt({
    aud: 'authenticated',
    exp: iat + ttlSeconds,
    iat,
    iss: issuer,
    sub: user.id,
    email: user.email,
    phone: '',
    app_metadata: user.app_metadata ?? {},
    user_metadata: user.user_metadata ?? {},
    role: 'authenticated',
    aal: 'aal1',
    amr: [{ method, timestamp: iat }],
    session_id: sessionId,
    is_anonymous: false,
  }, secret);
}

export function sessionJson({ user, sessionId, refreshToken, method, issuer, secret, ttlSeconds, now = Date.now() }) {
  const token = accessToken({ user, sessionId, method, issuer, secret, ttlSeconds, now });
  return {
    access_token: token,
    token_type: 'bearer',
    expires_in: ttlSeconds,
    expires_at: Math.floor(now / 1000) + ttlSeconds,
    refresh_token: refreshToken,
    user: userJson(user),
  };
}
