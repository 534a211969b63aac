// Faults arranged by the tests: the next matching requests (method and path
// prefix) are slowed, answered with an error status or unreadable text, and
// artifacts of a path can be served with one byte changed so that they no
// longer match the manifest's digest.

export function createFaults() {
  let rules = [];
  let tampered = [];
  return {
    add(rule) {
      if (rule.kind === 'digest') {
        tampered.push({ path: String(rule.path ?? ''), times: Number(rule.times) || Infinity });
      } else {
        rules.push({
          method: rule.method ? String(rule.method).toUpperCase() : null,
          path: String(rule.path ?? '/v1/'),
          status: rule.status ? Number(rule.status) : 0,
          error: rule.error,
          body: rule.body,
          raw: rule.raw,
          delayMs: Number(rule.delayMs) || 0,
          times: Number(rule.times) || 1,
        });
      }
      return { rules: rules.length, tampered: tampered.length };
    },
    clear() {
      rules = [];
      tampered = [];
      return { rules: 0, tampered: 0 };
    },
    take(request) {
      const rule = rules.find((r) => (!r.method || r.method === request.method) && request.path.startsWith(r.path));
      if (!rule) return null;
      rule.times -= 1;
      if (rule.times <= 0) rules = rules.filter((r) => r !== rule);
      return rule;
    },
    tamper(path, bytes) {
      const rule = tampered.find((t) => path.startsWith(t.path));
      if (!rule) return bytes;
      rule.times -= 1;
      if (rule.times <= 0) tampered = tampered.filter((t) => t !== rule);
      const copy = Buffer.from(bytes);
      if (copy.length) copy[copy.length - 1] ^= 0x01;
      else return Buffer.from([0]);
      return copy;
    },
  };
}
