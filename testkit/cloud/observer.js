// The observer page the client opens in the system browser. It shows no data
// of its own: the browser has no token, so it only says where to sign in.
const escapeHtml = (text) => String(text).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);

export function observerPage(candidate) {
  const who = candidate ? `<p>Candidate <code>${escapeHtml(candidate)}</code></p>` : '';
  return {
    status: 200,
    headers: { 'content-type': 'text/html; charset=utf-8' },
    body: `<!doctype html><meta charset="utf-8"><title>Cloud observer</title><h1>Cloud observer</h1>${who}<p>Sign in on the website to follow cloud applications as they run.</p>`,
  };
}
