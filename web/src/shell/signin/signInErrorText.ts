// What a failed password sign-in says. The two common refusals point at the e-mailed link,
// which is how people added by their admin sign in before they have a password.

import { formatBackendError } from "../formatBackendError";

export const WRONG_CREDENTIALS_TEXT =
  'Wrong email or password. If you have never set a password (your admin added you in the portal), use "Email me a sign-in link" or set one with the reset link below.';
export const UNCONFIRMED_TEXT =
  'This email is not confirmed yet. Use "Email me a sign-in link" to sign in; that confirms it.';

export function signInErrorText(failure: unknown): string {
  const text = formatBackendError(failure);
  const lower = text.toLowerCase();
  if (lower.includes("invalid login credentials")) return WRONG_CREDENTIALS_TEXT;
  if (lower.includes("email not confirmed")) return UNCONFIRMED_TEXT;
  return text;
}
