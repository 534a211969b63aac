// Cleaning of worker text before it is shown, stored in a run row or sent as telemetry: links
// lose credentials, queries and fragments; tokens, secrets, paths, e-mail addresses and
// phone-like numbers become "[REDACTED]"; the result is at most 500 characters.

export const REDACTED = "[REDACTED]";
export const REDACTED_MAX = 500;
/**
 * Input beyond this many characters is cut before any pattern runs: the result keeps only 500
 * characters, and some patterns (e-mail addresses above all) cost time that grows with the
 * square of a long run of word characters, so hostile megabyte texts must not reach them.
 * Ordinary reasons are far shorter and come out exactly as without the cut.
 */
export const REDACT_INPUT_LIMIT = 4_000;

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
const EMAIL = /[A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,}/gi;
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
  text = text.replace(EMAIL, REDACTED);
  text = text.replace(PHONE, REDACTED);
  return text.replace(/\s+/g, " ").trim().slice(0, REDACTED_MAX);
}
