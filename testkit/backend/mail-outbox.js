// E-mails the stand-in would have sent: kept in memory so tests and the
// demo can read the sign-in links.
export function createMailOutbox() {
  const sent = [];
  return {
    record(mail) {
      const entry = { ...mail, sent_at: new Date().toISOString() };
      sent.push(entry);
      return entry;
    },
    last(email) {
      const key = String(email ?? '').trim().toLowerCase();
      for (let i = sent.length - 1; i >= 0; i -= 1) if (sent[i].email === key) return sent[i];
      return null;
    },
    all: () => [...sent],
  };
}

export function callbackLink(base, tokenHash, type) {
  const url = new URL(base);
  url.searchParams.set('token_hash', tokenHash);
  url.searchParams.set('type', type);
  return url.toString();
}
