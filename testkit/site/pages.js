// The few website pages the desktop client opens in the system browser.
const escapeHtml = (s) => String(s).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c]));

function page(title, text) {
  return {
    status: 200,
    headers: { 'content-type': 'text/html; charset=utf-8' },
    body: `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>${escapeHtml(title)} · Pelbrook</title></head>`
      + `<body style="font-family:system-ui;margin:3rem"><h1>${escapeHtml(title)}</h1><p>${escapeHtml(text)}</p></body></html>`,
  };
}

export function sitePage(path) {
  if (path === '/' || path === '/home') return page('Your Pelbrook home', 'Your dashboard on the website.');
  if (path === '/portal/candidates') return page('Candidates', 'Partners manage their candidates here.');
  const m = /^\/connect\/mailbox\/([0-9a-fA-F-]{36})$/.exec(path);
  if (m) return page('Connect the application inbox', `Connecting the inbox of candidate ${m[1]}.`);
  return null;
}
