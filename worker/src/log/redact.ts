// Access tokens reach us inside the apply params (`supabase`, `ai_relay`,
// `tovren_log`, `staffing_log`). Nothing that may hold one is written to a log
// line without passing through here first.

export const REDACTED = "[redacted]";

const JWT_LIKE = /\beyJ[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+/g;

export function isSecretKey(key: string): boolean {
  const name = key.toLowerCase();
  return (
    name.includes("token") ||
    name.includes("password") ||
    name.includes("secret") ||
    name.includes("authorization") ||
    name.endsWith("key")
  );
}

/** A copy of `value` with secret-named members replaced and token-shaped text masked. */
export function redactSecrets(value: unknown): unknown {
  if (typeof value === "string") return value.replace(JWT_LIKE, REDACTED);
  if (Array.isArray(value)) return value.map(redactSecrets);
  if (typeof value === "object" && value !== null) {
    const copy: Record<string, unknown> = {};
    for (const [key, member] of Object.entries(value)) {
      copy[key] = isSecretKey(key) && member !== null ? REDACTED : redactSecrets(member);
    }
    return copy;
  }
  return value;
}

/** Compact JSON of `value` for a log line, secrets removed, cut to `max` characters. */
export function describeForLog(value: unknown, max = 600): string {
  const text = JSON.stringify(redactSecrets(value)) ?? "null";
  return text.length > max ? `${text.slice(0, max)}…` : text;
}
