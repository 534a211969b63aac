// Privacy-trimmed forms of a posting link for reports: no user name, password, query or
// fragment, and the host on its own.

const parseHttp = (url: unknown): URL | null => {
  if (typeof url !== "string") return null;
  try {
    const parsed = new URL(url.trim());
    return parsed.protocol === "http:" || parsed.protocol === "https:" ? parsed : null;
  } catch {
    return null;
  }
};

/** The host name lower-cased, without a leading "www.", at most 253 characters. */
export function reportHost(url: unknown): string | undefined {
  const parsed = parseHttp(url);
  if (!parsed) return undefined;
  const host = parsed.hostname
    .toLowerCase()
    .replace(/^www\./, "")
    .slice(0, 253);
  return host || undefined;
}

/** The link without credentials, query and fragment, and without a trailing "/" on a path. */
export function reportUrl(url: unknown): string | undefined {
  const parsed = parseHttp(url);
  if (!parsed) return undefined;
  parsed.username = "";
  parsed.password = "";
  parsed.search = "";
  parsed.hash = "";
  if (parsed.pathname !== "/" && parsed.pathname.endsWith("/")) {
    parsed.pathname = parsed.pathname.slice(0, -1);
  }
  return parsed.toString();
}
