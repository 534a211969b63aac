// HS256 JSON Web Tokens, signed and checked with the backend's secret.
import { createHmac, timingSafeEqual } from 'node:crypto';

const b64url = (buf) => Buffer.from(buf).toString('base64url');

export function signJwt(payload, secret) {
  const header = b64url(JSON.stringify({ alg: 'HS256', typ: 'JWT' }));
  const body = b64url(JSON.stringify(payload));
  const sig = createHmac('sha256', secret).update(`${header}.${body}`).digest('base64url');
  return `${header}.${body}.${sig}`;
}

export class JwtError extends Error {
  constructor(message, reason) {
    super(message);
    this.reason = reason; // 'malformed' | 'signature' | 'expired'
  }
}

// Returns the payload of a token signed with `secret`, or throws JwtError.
export function verifyJwt(token, secret, nowSeconds = Math.floor(Date.now() / 1000)) {
  const parts = typeof token === 'string' ? token.split('.') : [];
  if (parts.length !== 3) throw new JwtError('JWT is malformed', 'malformed');
  let header;
  let payload;
  try {
    header = JSON.parse(Buffer.from(parts[0], 'base64url').toString('utf8'));
    payload = JSON.parse(Buffer.from(parts[1], 'base64url').toString('utf8'));
  } catch {
    throw new JwtError('JWT is malformed', 'malformed');
  }
  if (header?.alg !== 'HS256' || typeof payload !== 'object' || payload === null) {
    throw new JwtError('JWT uses an unsupported algorithm', 'malformed');
  }
  const expected = createHmac('sha256', secret).update(`${parts[0]}.${parts[1]}`).digest();
  const given = Buffer.from(parts[2], 'base64url');
  if (given.length !== expected.length || !timingSafeEqual(given, expected)) {
    throw new JwtError('JWT signature does not match', 'signature');
  }
  if (typeof payload.exp === 'number' && payload.exp <= nowSeconds) {
    throw new JwtError('JWT expired', 'expired');
  }
  return payload;
}
