// Cleaning of worker text before it is shown, stored in a run row or sent as telemetry: links
// lose credentials, queries and fragments; tokens, secrets, paths, e-mail addresses and
// phone-like numbers become "[REDACTED]"; the result is at most 500 characters.

export const REDACTED = "[REDACTED]";
export const REDACTED_MAX = 500;
/**
 * Input beyond this many characters is cut before any pattern runs: the result keeps only 500
 * characters, so a megabyte of hostile text must not cost a megabyte of pattern work. Ordinary
 * reasons are far shorter and come out exactly as without the cut.
 */
export const REDACT_INPUT_LIMIT = 20_000;

const URL_RUN = /https?:\/\/\S+/gi;

/** Links written back without user name, password, query and fragment. */
export function cleanUrlsInText(text: string): string {
  return text.replace(URL_RUN, (run) => {
    try {
      const url = new URL(run);
      url.username = "";
      url.password = "";
      url.search = "";
      url.hash = "";
      return url.href;
    } catch {
      return REDACTED;
    }
  });
}

export function hideSpendCap(text: string): string {
  return text.replace(/spend cap hit(\s*\(\s*\$\s?[\d.,]+\s*\))?/gi, "stopped at the run budget");
}

export function stripDollarAmounts(text: string): string {
  return text
    .replace(/\s*\(\s*\$\s?\d[\d,]*(\.\d+)?\s*\)/g, "")
    .replace(/\$\s?\d[\d,]*(\.\d+)?/g, "");
}

const BEARER = /\bBearer\s+[A-Za-z0-9._~+/=-]+/gi;
const KEY_VALUE =
  /\b(api_key|api-key|apikey|access_token|access-token|accesstoken|refresh_token|refresh-token|refreshtoken|password|secret)\b\s*[:=]\s*[^\s,;]+/gi;
const WINDOWS_PATH = /[A-Z]:\\(?:[^\\\s]+\\)*[^\\\s]*/gi;
const HOME_PATH = /\/(?:Users|home|root)\/[^\s]+(?:\/[^\s]+)*/gi;
const PHONE = /\+?\d[\d().\s-]{7,}\d/g;

export function redactForDisplay(value: unknown): string {
  if (typeof value !== "string") return "";
  let text = value.length > REDACT_INPUT_LIMIT ? value.slice(0, REDACT_INPUT_LIMIT) : value;
  text = cleanUrlsInText(text);
  text = hideSpendCap(text);
  text = text.replace(BEARER, `Bearer ${REDACTED}`);
  text = text.replace(KEY_VALUE, (_match, key: string) => `${key}=${REDACTED}`);
  text = text.replace(WINDOWS_PATH, REDACTED);
  text = text.replace(HOME_PATH, REDACTED);
  text = replaceEmails(text);
  text = text.replace(PHONE, REDACTED);
  return text.replace(/\s+/g, " ").trim().slice(0, REDACTED_MAX);
}

const LOCAL = /[A-Za-z0-9._%+-]/;
const DOMAIN = /[A-Za-z0-9.-]/;
const LETTER = /[A-Za-z]/;

/**
 * Replaces what /[A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,}/gi would, match for match, in one pass:
 * as a regular expression it backtracks over every start in a long run of address characters,
 * which costs time growing with the square of the run.
 */
export function replaceEmails(text: string): string {
  let out = "";
  let copied = 0;
  let searchFrom = 0;
  // Start of the current run of local-part characters.
  let localStart = 0;
  for (let at = 0; at < text.length; at += 1) {
    const ch = text[at]!;
    if (ch !== "@") {
      if (!LOCAL.test(ch)) localStart = at + 1;
      continue;
    }
    const start = Math.max(localStart, searchFrom);
    localStart = at + 1;
    if (start >= at) continue;
    // The domain: the longest run of domain characters, then its last "." followed by two
    // letters or more; the match ends after those letters.
    let runEnd = at + 1;
    while (runEnd < text.length && DOMAIN.test(text[runEnd]!)) runEnd += 1;
    let dot = -1;
    for (let k = runEnd - 3; k >= at + 2; k -= 1) {
      if (text[k] === "." && LETTER.test(text[k + 1]!) && LETTER.test(text[k + 2]!)) {
        dot = k;
        break;
      }
    }
    if (dot < 0) {
      at = runEnd - 1;
      continue;
    }
    let end = dot + 1;
    while (end < runEnd && LETTER.test(text[end]!)) end += 1;
    out += text.slice(copied, start) + REDACTED;
    copied = end;
    searchFrom = end;
    localStart = end;
    at = end - 1;
  }
  return out + text.slice(copied);
}
