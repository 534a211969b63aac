// Starts the stand-in of the service's website: the desktop sign-in e-mail
// endpoint, the pages the client opens, and test routes that hand out the
// links it "sent".
import { startHttpServer, json } from '../backend/http/server.js';
import { createMailOutbox } from '../backend/mail-outbox.js';
import { sitePage } from './pages.js';
import { KINDS, checkLinkRequest, createRateLimit } from './request.js';

// Asks the backend's admin link generator for a one-time link.
async function generateLink(backend, email, type) {
  let res;
  try {
    res = await fetch(`${backend.url}/auth/v1/admin/generate_link`, {
      method: 'POST',
      headers: { apikey: backend.serviceKey, authorization: `Bearer ${backend.serviceKey}`, 'content-type': 'application/json' },
      body: JSON.stringify({ type, email }),
    });
  } catch {
    return { unavailable: true };
  }
  if (res.status === 404) return { unknown: true };
  if (!res.ok) return { unavailable: true };
  const body = await res.json();
  return { tokenHash: body.hashed_token, link: body.action_link, type: body.verification_type };
}

export async function startSite({ port = 0, host = '127.0.0.1', backend, rateLimit = {}, log = process.env.TESTKIT_LOG === '1' } = {}) {
  if (!backend?.url || !backend?.serviceKey) throw new Error('startSite needs the backend (its url and serviceKey)');
  const outbox = createMailOutbox();
  const allow = createRateLimit(rateLimit);

  async function desktopLink(request) {
    const checked = checkLinkRequest(request.body);
    if (checked.refusal) return json(checked.status, { ok: false, message: checked.refusal });
    if (!allow(checked.email)) return json(429, { ok: false, message: 'Too many emails requested. Try again in a minute.' });
    const kind = KINDS[checked.kind];
    const made = await generateLink(backend, checked.email, kind.linkType);
    if (made.unknown) {
      return json(404, { ok: false, message: 'We could not find a Pelbrook account for that email. Sign up on the website first.' });
    }
    if (made.unavailable) return json(502, { ok: false, message: 'The sign-in service is unavailable. Try again in a minute.' });
    outbox.record({ email: checked.email, kind: checked.kind, type: made.type, token_hash: made.tokenHash, link: made.link });
    return json(200, { ok: true, message: kind.sent(checked.email) });
  }

  function testRoute(request) {
    if (request.path === '/__test/last-link' && request.method === 'GET') {
      const mail = outbox.last(request.url.searchParams.get('email'));
      return mail ? json(200, mail) : json(404, { message: 'no e-mail was sent to that address' });
    }
    if (request.path === '/__test/outbox' && request.method === 'GET') return json(200, outbox.all());
    return json(404, { message: 'unknown test route' });
  }

  const http = await startHttpServer({
    host,
    port,
    log,
    handle: async (request) => {
      if (request.path === '/api/auth/desktop') {
        return request.method === 'POST' ? desktopLink(request) : json(405, { ok: false, message: 'Use POST' });
      }
      if (request.path.startsWith('/__test/')) return testRoute(request);
      if (request.method === 'GET') return sitePage(request.path) ?? json(404, { message: 'not found' });
      return json(404, { message: 'not found' });
    },
  });
  return { url: http.url, outbox, stop: () => http.close() };
}
