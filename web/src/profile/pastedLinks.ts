// Addresses as people paste them: with blanks, invisible marks, Markdown or angle brackets.
import { autoAtsKind } from "../board/atsClassifier";
import type { CustomAtsSite } from "../board/atsKinds";

// eslint-disable-next-line no-misleading-character-class
const INVISIBLE = /[\s\u200B-\u200F\u202A-\u202E\u2060\u2066-\u2069\uFEFF]/g;

function webUrl(text: string): boolean {
  try {
    const url = new URL(text);
    return (url.protocol === "http:" || url.protocol === "https:") && url.hostname !== "";
  } catch {
    return false;
  }
}

const addressCount = (text: string) => (text.match(/https?:\/\//gi) ?? []).length;

export function cleanPastedUrl(input: string): string {
  const cleaned = input.replace(INVISIBLE, "");
  if (webUrl(cleaned)) return cleaned;
  let current = cleaned;
  for (let i = 0; i < 3; i++) {
    const markdown = /^\[[^\]]*\]\(([^)]*)\)?$/.exec(current);
    const angled = /^<([^>]*)>$/.exec(current);
    const inner = markdown?.[1] ?? angled?.[1];
    if (inner === undefined) break;
    current = inner;
    if (webUrl(current) && addressCount(current) <= 1) return current;
  }
  for (const found of cleaned.matchAll(/https?:\/\/[^[\]()<>]+/gi)) {
    if (webUrl(found[0])) return found[0];
  }
  return cleaned;
}

/** Pasted lines as clean addresses, once each, split by whether the worker can apply there. */
export function splitPastedUrls(
  text: string,
  customSites: readonly CustomAtsSite[] = [],
  options: { icims?: boolean } = {},
): { supported: string[]; unsupported: string[] } {
  const supported: string[] = [];
  const unsupported: string[] = [];
  const seen = new Set<string>();
  for (const line of text.split(/\r?\n/)) {
    const url = cleanPastedUrl(line);
    if (!url || seen.has(url)) continue;
    seen.add(url);
    (autoAtsKind(url, customSites, options) ? supported : unsupported).push(url);
  }
  return { supported, unsupported };
}
