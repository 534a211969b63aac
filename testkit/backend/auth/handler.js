// The sign-in service: password and refresh-token grants, the current user,
// sign-out, one-time link verification, sign-in and recovery e-mails, and
// the admin link generator the website uses.
import { JwtError, verifyJwt } from './jwt.js';
import { hashPassword, verifyPassword } from './password.js';
import { sessionJson, userJson } from './session.js';
import { callbackLink } from '../mail-outbox.js';

const API_VERSION = '2024-01-01';
const VERIFY_TYPES = {
  magiclink: ['magiclink'],
  email: ['magiclink', 'invite'],
  recovery: ['recovery'],
  invite: ['invite'],
};
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

function reply(status, value) {
  return {
    status,
    headers: { 'content-type': 'application/json; charset=utf-8', 'x-supabase-api-version': API_VERSION },
    body: value === undefined ? '' : JSON.stringify(value),
  };
}

const fail = (status, code, message) => reply(status, { code, message });

function jsonBody(request) {
  if (!request.body?.length) return {};
  try {
    const v = JSON.parse(request.body.toString('utf8'));
    return v && typeof v === 'object' && !Array.isArray(v) ? v : {};
  } catch {
    return null;
  }
}

export function createAuthHandler({ store, outbox, settings }) {
  const { jwtSecret, accessTokenTtl, linkTtl, issuer, callbackBase } = settings;

  const newSession = async (user, method) => {
    const { sessionId, refreshToken } = await store.startSession(user.id);
    const fresh = await store.userById(user.id);
    return sessionJson({ user: fresh, sessionId, refreshToken, method, issuer, secret: jwtSecret, ttlSeconds: accessTokenTtl });
  };

  // The signed-in caller from the bearer token, or an error reply.
  async function caller(request) {
    const m = /^Bearer\s+(.+)$/i.exec(request.headers.authorization ?? '');
    if (!m) return { error: fail(401, 'no_authorization', 'This endpoint requires a valid Bearer token') };
    let claims;
    try {
      claims = verifyJwt(m[1].trim(), jwtSecret);
    } catch (err) {
      const msg = err instanceof JwtError && err.reason === 'expired' ? 'invalid JWT: token is expired' : 'invalid JWT: unable to parse or verify signature';
      return { error: fail(403, 'bad_jwt', msg) };
    }
    if (claims.role !== 'authenticated' || !claims.sub) return { error: fail(403, 'bad_jwt', 'invalid claim: missing sub claim') };
    if (claims.session_id && !(await store.sessionExists(claims.session_id))) {
      return { error: fail(403, 'session_not_found', 'Session from session_id claim in JWT does not exist') };
    }
    const user = await store.userById(claims.sub);
    if (!user) return { error: fail(403, 'user_not_found', 'User from sub claim in JWT does not exist') };
    return { user, claims };
  }

  async function passwordGrant(body) {
    const email = typeof body.email === 'string' ? body.email : '';
    const password = typeof body.password === 'string' ? body.password : '';
    if (!email || !password) return fail(400, 'validation_failed', 'missing email or phone');
    const user = await store.userByEmail(email.trim());
    if (!user || !(await verifyPassword(password, user.password_hash))) {
      return fail(400, 'invalid_credentials', 'Invalid login credentials');
    }
    if (!user.email_confirmed_at) return fail(400, 'email_not_confirmed', 'Email not confirmed');
    return reply(200, await newSession(user, 'password'));
  }

  async function refreshGrant(body) {
    if (typeof body.refresh_token !== 'string' || !body.refresh_token) {
      return fail(400, 'validation_failed', 'refresh_token required');
    }
    const rotated = await store.rotateRefreshToken(body.refresh_token);
    if (rotated.error === 'already_used') return fail(400, 'refresh_token_already_used', 'Invalid Refresh Token: Already Used');
    if (rotated.error) return fail(400, 'refresh_token_not_found', 'Invalid Refresh Token: Refresh Token Not Found');
    const user = await store.userById(rotated.userId);
    return reply(200, sessionJson({
      user, sessionId: rotated.sessionId, refreshToken: rotated.refreshToken, method: 'token_refresh',
      issuer, secret: jwtSecret, ttlSeconds: accessTokenTtl,
    }));
  }

  async function sendLink(email, type, kind) {
    const user = await store.userByEmail(email);
    const hash = await store.issueOneTimeToken(user.id, type, linkTtl);
    const link = callbackLink(callbackBase, hash, type);
    outbox.record({ email: user.email.toLowerCase(), kind, type, token_hash: hash, link });
    return { user, hash, link };
  }

  const routes = {
    'POST /token': async (request, body) => {
      const grant = request.url.searchParams.get('grant_type');
      if (grant === 'password') return passwordGrant(body);
      if (grant === 'refresh_token') return refreshGrant(body);
      return fail(400, 'unsupported_grant_type', `unsupported grant_type ${grant ?? ''}`.trim());
    },

    'GET /user': async (request) => {
      const who = await caller(request);
      return who.error ?? reply(200, userJson(who.user));
    },

    'PUT /user': async (request, body) => {
      const who = await caller(request);
      if (who.error) return who.error;
      if (body.password !== undefined && (typeof body.password !== 'string' || body.password.length < 8)) {
        return fail(422, 'weak_password', 'Password should be at least 8 characters.');
      }
      const user = await store.updateUser(who.user.id, {
        passwordHash: body.password ? await hashPassword(body.password) : null,
        userMetadata: body.data && typeof body.data === 'object' ? body.data : null,
      });
      return reply(200, userJson(user));
    },

    'POST /logout': async (request) => {
      const who = await caller(request);
      if (who.error) return who.error.status === 401 ? who.error : reply(204);
      const scope = request.url.searchParams.get('scope') ?? 'global';
      if (scope === 'local') await store.endSession(who.claims.session_id);
      else if (scope === 'global') await store.endAllSessions(who.user.id);
      else if (scope === 'others') await store.endOtherSessions(who.user.id, who.claims.session_id);
      else return fail(400, 'validation_failed', `unknown scope ${scope}`);
      return reply(204);
    },

    'POST /verify': async (_request, body) => {
      const accepted = VERIFY_TYPES[body.type];
      if (!accepted) return fail(400, 'validation_failed', `Verify requires a verification type of ${Object.keys(VERIFY_TYPES).join(', ')}`);
      if (typeof body.token_hash !== 'string' || !body.token_hash) {
        return fail(400, 'validation_failed', 'Verify requires a token_hash');
      }
      const used = await store.consumeOneTimeToken(body.token_hash, accepted);
      if (!used) return fail(403, 'otp_expired', 'Email link is invalid or has expired');
      const user = await store.updateUser(used.user_id, { confirm: true });
      return reply(200, await newSession(user, 'otp'));
    },

    'POST /otp': async (_request, body) => {
      const email = typeof body.email === 'string' ? body.email.trim() : '';
      if (!EMAIL.test(email)) return fail(400, 'validation_failed', 'Unable to validate email address: invalid format');
      if (!(await store.userByEmail(email))) return fail(422, 'otp_disabled', 'Signups not allowed for otp');
      await sendLink(email, 'magiclink', 'signin_link');
      return reply(200, {});
    },

    'POST /recover': async (_request, body) => {
      const email = typeof body.email === 'string' ? body.email.trim() : '';
      if (!EMAIL.test(email)) return fail(400, 'validation_failed', 'Unable to validate email address: invalid format');
      if (await store.userByEmail(email)) await sendLink(email, 'recovery', 'password_reset');
      return reply(200, {});
    },

    'POST /signup': async () => fail(422, 'signup_disabled', 'Signups not allowed for this instance'),

    'GET /settings': async () => reply(200, {
      external: { email: true, phone: false }, disable_signup: true, mailer_autoconfirm: false, phone_autoconfirm: false,
    }),

    'GET /health': async () => reply(200, { name: 'auth', description: 'local stand-in' }),

    'POST /admin/generate_link': async (request, body) => {
      if (request.auth.role !== 'service_role') return fail(403, 'not_admin', 'User not allowed');
      const type = body.type === 'recovery' ? 'recovery' : body.type === 'magiclink' ? 'magiclink' : null;
      if (!type) return fail(400, 'validation_failed', 'type must be magiclink or recovery');
      const email = typeof body.email === 'string' ? body.email.trim() : '';
      const user = await store.userByEmail(email);
      if (!user) return fail(404, 'user_not_found', 'User not found');
      const hash = await store.issueOneTimeToken(user.id, type, linkTtl);
      return reply(200, {
        ...userJson(user),
        action_link: callbackLink(callbackBase, hash, type),
        email_otp: '',
        hashed_token: hash,
        verification_type: type,
        redirect_to: callbackBase,
      });
    },
  };

  return async function handleAuth(request) {
    const sub = request.path.replace(/^\/auth\/v1/, '') || '/';
    const route = routes[`${request.method} ${sub}`];
    if (!route) return fail(404, 'not_found', `no route ${request.method} ${sub}`);
    const body = jsonBody(request);
    if (body === null) return fail(400, 'bad_json', 'Could not parse request body as JSON');
    return route(request, body);
  };
}
