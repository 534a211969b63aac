// Who is calling: the project key from `apikey` and the bearer token, turned
// into a database role and token claims.
import { JwtError, verifyJwt } from '../auth/jwt.js';

export class CredentialError extends Error {
  constructor(status, body) {
    super(body.message);
    this.status = status;
    this.body = body;
  }
}

function bearer(headers) {
  const m = /^Bearer\s+(.+)$/i.exec(headers.authorization ?? '');
  return m ? m[1].trim() : null;
}

// keys: {anonKey, serviceKey, jwtSecret}. Returns {role, claims, token}.
export function resolveCredentials(headers, url, keys, { requireApiKey = true } = {}) {
  const apikey = headers.apikey ?? url.searchParams.get('apikey');
  if (requireApiKey) {
    if (!apikey) {
      throw new CredentialError(401, { message: 'No API key found in request', hint: 'No `apikey` request header or url param was found.' });
    }
    if (!isProjectKey(apikey, keys)) {
      throw new CredentialError(401, { message: 'Invalid API key', hint: 'Double check your project API key.' });
    }
  }
  const token = bearer(headers) ?? apikey;
  return credentialsForToken(token, keys);
}

export function isProjectKey(key, keys) {
  if (key === keys.anonKey || key === keys.serviceKey) return true;
  try {
    const payload = verifyJwt(key, keys.jwtSecret);
    return payload.role === 'anon' || payload.role === 'service_role';
  } catch {
    return false;
  }
}

export function credentialsForToken(token, keys) {
  if (!token || token === keys.anonKey) return { role: 'anon', claims: { role: 'anon' }, token: null };
  if (token === keys.serviceKey) return { role: 'service_role', claims: { role: 'service_role' }, token: null };
  let claims;
  try {
    claims = verifyJwt(token, keys.jwtSecret);
  } catch (err) {
    const expired = err instanceof JwtError && err.reason === 'expired';
    throw new CredentialError(401, {
      code: expired ? 'PGRST303' : 'PGRST301',
      message: expired ? 'JWT expired' : err.message,
      details: null,
      hint: null,
    });
  }
  const role = ['anon', 'authenticated', 'service_role'].includes(claims.role) ? claims.role : null;
  if (!role) {
    throw new CredentialError(401, { code: 'PGRST301', message: 'JWT role is not allowed', details: null, hint: null });
  }
  return { role, claims, token };
}
