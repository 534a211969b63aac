// The project's keys and signing secret. The publishable and secret keys
// have the vendor's key form; the signing secret is a test secret, random
// per start unless a setting gives one.
import { randomBytes } from 'node:crypto';

export const DEFAULT_ANON_KEY = 'sb_publishable_testkit_local_anon_key_00000000';
// The partner platform's publishable key (the client's build settings name it).
export const PARTNER_PLATFORM_ANON_KEY = 'sb_publishable_testkit_partner_anon_key_000000';
export const DEFAULT_SERVICE_KEY = 'sb_secret_testkit_local_service_key_00000000';

export function projectKeys({ jwtSecret, anonKey, serviceKey } = {}, env = process.env) {
  return {
    jwtSecret: jwtSecret ?? env.TESTKIT_JWT_SECRET ?? randomBytes(32).toString('base64url'),
    anonKey: anonKey ?? env.TESTKIT_ANON_KEY ?? DEFAULT_ANON_KEY,
    serviceKey: serviceKey ?? env.TESTKIT_SERVICE_KEY ?? DEFAULT_SERVICE_KEY,
  };
}
