// What a failed password sign-in says. The two common refusals point at the e-mailed link,
// which is how people added by their admin sign in before they have a password.

import { formatBackendError } from "../formatBackendError";
import { isNetworkFailure, unreachableText } from "../networkFailure";

export const WRONG_CREDENTIALS_TEXT =
  'Wrong email or password. If you have never set a password (your admin added you in the portal), use "Email me a sign-in link" or set one with the reset link below.';
export const UNCONFIRMED_TEXT =
  'This email is not confirmed yet. Use "Email me a sign-in link" to sign in; that confirms it.';

export const BACKEND_UNREACHABLE_TEXT = unreachableText("the Pelbrook service");
export const WEBSITE_UNREACHABLE_TEXT = unreachableText("the Pelbrook website");
export const EMAIL_MISSING_TEXT = "Enter your email address.";
export const EMAIL_MALFORMED_TEXT = "Enter a valid email address, like you@example.com.";
export const PASSWORD_MISSING_TEXT = "Enter your password.";

/**
 * Why an e-mail field cannot be used, or null. The web view shows no validation bubbles of its
 * own, so the screen says it in its error line.
 */
export function emailProblem(text: string): string | null {
  const trimmed = text.trim();
  if (trimmed === "") return EMAIL_MISSING_TEXT;
  return /^[^\s@]+@[^\s@]+\.[^\s@.]+$/.test(trimmed) ? null : EMAIL_MALFORMED_TEXT;
}

export function signInErrorText(failure: unknown): string {
  if (isNetworkFailure(failure)) return BACKEND_UNREACHABLE_TEXT;
  const text = formatBackendError(failure);
  const lower = text.toLowerCase();
  if (lower.includes("invalid login credentials")) return WRONG_CREDENTIALS_TEXT;
  if (lower.includes("email not confirmed")) return UNCONFIRMED_TEXT;
  return text;
}
