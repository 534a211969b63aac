// Asks the website to e-mail a sign-in link or a password-reset link. Only the reply's `ok`
// and `message` count, never the HTTP status.

import { signInEmailEndpoint } from "../buildSettings";
import { isPlainObject } from "../preferences";

export type SignInEmailKind = "signin_link" | "password_reset";

export interface SignInEmailReply {
  ok: boolean;
  message: string | null;
}

export const SEND_FAILED_NOTICE = "Could not send the email. Try again in a minute.";
const INBOX_HINT =
  'Check your inbox. The email has two buttons; click "Open in Pelbrook desktop" (each email works once).';

/** Sends the request; rejects only when the website cannot be reached. */
export async function requestSignInEmail(
  email: string,
  kind: SignInEmailKind,
  fetchFn: typeof fetch = fetch,
  endpoint: string = signInEmailEndpoint(),
): Promise<SignInEmailReply> {
  const response = await fetchFn(endpoint, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ email, kind }),
  });
  let body: unknown;
  try {
    body = await response.json();
  } catch {
    return { ok: false, message: null };
  }
  if (!isPlainObject(body)) return { ok: false, message: null };
  return {
    ok: body.ok === true,
    message: typeof body.message === "string" && body.message !== "" ? body.message : null,
  };
}

/** The notice line after the website answered. */
export function signInEmailNotice(kind: SignInEmailKind, reply: SignInEmailReply): string {
  if (kind === "signin_link" && reply.ok) {
    return reply.message ? `${reply.message} ${INBOX_HINT}` : INBOX_HINT;
  }
  return reply.message ?? SEND_FAILED_NOTICE;
}
