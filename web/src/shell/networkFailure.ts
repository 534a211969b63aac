// Failures of the connection itself (no network, server down, refused) as opposed to answers:
// the web view words them as "Load failed", Chromium as "Failed to fetch", Node as "fetch
// failed"; the backend library wraps them in an error of its own with the same message.

const NETWORK_TEXTS = new Set(["load failed", "failed to fetch", "fetch failed"]);

export function isNetworkFailure(failure: unknown): boolean {
  if (failure instanceof TypeError) return true;
  const { message, name } = (failure ?? {}) as { message?: unknown; name?: unknown };
  if (name === "AuthRetryableFetchError" && (failure as { status?: unknown }).status === 0) {
    return true;
  }
  if (typeof message !== "string") return false;
  const lower = message.toLowerCase();
  return NETWORK_TEXTS.has(lower) || lower.startsWith("networkerror");
}

/** What a user is told when `service` cannot be reached. */
export function unreachableText(service: string): string {
  return `Can't reach ${service} right now. Check your internet connection and try again.`;
}
