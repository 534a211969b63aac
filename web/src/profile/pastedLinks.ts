// Addresses as people paste them: stray blanks and invisible marks, Markdown and angle-bracket
// wrappers, and text around the address; then the split into links the agent can apply to and
// links it cannot. The documents page and the queue page's paste box share these rules.

import { autoAtsKind } from "../board/atsClassifier";
import type { CustomAtsSite } from "../board/atsKinds";

// eslint-disable-next-line no-misleading-character-class
const INVISIBLE = /[\s\u200B-\u200F\u202A-\u202E\u2060\u2066-\u2069\uFEFF]/g;
const MARKDOWN_LINK = /^\[[^\]]*\]\(([^)]*)\)?$/;
const ANGLE_WRAPPED = /^<(.*)>$/;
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

export function cleanPastedUrl(text: string): string {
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
  return cleaned;
}

export interface PastedUrls {
  supported: string[];
  unsupported: string[];
}

/** Pasted lines as clean addresses, once each, split by whether the worker can apply there. */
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
    (autoAtsKind(url, customSites, options) ? split.supported : split.unsupported).push(url);
  }
  return split;
}
