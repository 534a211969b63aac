// Checks a sign-in e-mail request from the desktop client: a JSON body with
// `email` and `kind`. Answers the cleaned request or the refusal to send.
export const KINDS = {
  signin_link: { linkType: 'magiclink', sent: (email) => `We sent a sign-in link to ${email}.` },
  password_reset: { linkType: 'recovery', sent: (email) => `We sent a password reset link to ${email}.` },
};

const EMAIL = /^[^\s@"<>(),;:]+@[^\s@"<>(),;:]+\.[^\s@"<>(),;:]{2,}$/;

export function checkLinkRequest(body) {
  let value;
  try {
    value = JSON.parse(body.toString('utf8'));
  } catch {
    return { status: 400, refusal: 'Send the request as JSON with an email and a kind.' };
  }
  if (!value || typeof value !== 'object' || Array.isArray(value)) {
    return { status: 400, refusal: 'Send the request as JSON with an email and a kind.' };
  }
  const email = typeof value.email === 'string' ? value.email.trim() : '';
  if (!email || email.length > 254 || !EMAIL.test(email)) {
    return { status: 400, refusal: 'Enter a valid email address.' };
  }
  if (!Object.hasOwn(KINDS, value.kind)) {
    return { status: 400, refusal: 'Choose a sign-in link or a password reset.' };
  }
  return { email: email.toLowerCase(), kind: value.kind };
}

// At most `limit` e-mails per address within `windowMs`.
export function createRateLimit({ limit = 5, windowMs = 60_000, now = () => Date.now() } = {}) {
  const sent = new Map();
  return (email) => {
    const t = now();
    const recent = (sent.get(email) ?? []).filter((at) => t - at < windowMs);
    if (recent.length >= limit) {
      sent.set(email, recent);
      return false;
    }
    recent.push(t);
    sent.set(email, recent);
    return true;
  };
}
