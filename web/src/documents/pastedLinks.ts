// Addresses as people paste them: stray blanks and invisible marks, Markdown and angle-bracket
// wrappers, and text around the address; then the split into links the agent can apply to and
// links it cannot. The documents page and the queue page's paste box share these rules.

import { autoAtsKind } from "../ats/atsClassifier";
import type { CustomAtsSite } from "../ats/atsKinds";

const MARKS = "\u200B-\u200F\u202A-\u202E\u2060\u2066-\u2069\uFEFF";
const INVISIBLE = new RegExp(`[\\s${MARKS}]`, "g");
const EDGE_MARKS = new RegExp(`^[\\s${MARKS}]+|[\\s${MARKS}]+$`, "g");
const MARKDOWN_LINK = /^\[[^\]]*\]\(([^)]*)\)?$/;
const ANGLE_WRAPPED = /^<(.*)>$/;
const TRAILING_PUNCTUATION = /[.,;:!?'"\u2019\u201D]+$/;
const FIRST_ADDRESS = /https?:\/\/[^()[\]<>{}]+/gi;

function isHttpUrl(text: string): boolean {
  try {
    const url = new URL(text);
    return (url.protocol === "http:" || url.protocol === "https:") && url.hostname !== "";
  } catch {
    return false;
  }
}

const addressCount = (text: string) => (text.match(/https?:\/\//gi) ?? []).length;

/** The first blank-separated word (without invisible marks) that is a whole address by itself,
 *  as in "<link> thanks" or "see <link> thanks". */
function wholeWordAddress(text: string): string | undefined {
  for (const word of text.replace(EDGE_MARKS, "").split(/\s+/)) {
    // Punctuation that ends a sentence or a list item ("<link>," "<link>.") is not part of it.
    const bare = word.replace(INVISIBLE, "").replace(TRAILING_PUNCTUATION, "");
    if (/^https?:\/\//i.test(bare) && isHttpUrl(bare)) return bare;
  }
  return undefined;
}

export function cleanPastedUrl(text: string): string {
  const whole = wholeWordAddress(text);
  if (whole !== undefined) return whole;
  // Blanks inside an address are removed only when no word is an address by itself: a link
  // broken across a line.
  const cleaned = text.replace(INVISIBLE, "");
  if (isHttpUrl(cleaned)) return cleaned;
  let current = cleaned;
  for (let i = 0; i < 3; i += 1) {
    const inner = MARKDOWN_LINK.exec(current)?.[1] ?? ANGLE_WRAPPED.exec(current)?.[1];
    if (inner === undefined) break;
    current = inner;
    if (isHttpUrl(current) && addressCount(current) <= 1) return current;
  }
  for (const match of cleaned.matchAll(FIRST_ADDRESS)) {
    if (isHttpUrl(match[0])) return match[0];
  }
  // Not a link: the line comes back as it was typed, so the person can see and fix it.
  return text.replace(EDGE_MARKS, "");
}

export interface PastedUrls {
  supported: string[];
  unsupported: string[];
}

/**
 * Pasted lines, once each by their clean address, split by whether the worker can apply there:
 * the supported ones as clean addresses, the others as they were typed, to be fixed in the box.
 */
export function splitPastedUrls(
  text: string,
  customSites: readonly CustomAtsSite[] = [],
  options: { icims?: boolean } = {},
): PastedUrls {
  const seen = new Set<string>();
  const split: PastedUrls = { supported: [], unsupported: [] };
  for (const line of text.split(/\r?\n|\r/)) {
    const url = cleanPastedUrl(line);
    if (url === "" || seen.has(url)) continue;
    seen.add(url);
    if (autoAtsKind(url, customSites, options)) split.supported.push(url);
    else split.unsupported.push(line.replace(EDGE_MARKS, ""));
  }
  return split;
}
