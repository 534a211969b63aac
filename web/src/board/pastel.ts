// The pastel colour of a company: always the same for the same company, on every page.

export const PASTELS = ["butter", "peach", "powder", "blush", "mint", "lilac"] as const;
export type Pastel = (typeof PASTELS)[number];

const LEGAL_WORDS = /\b(?:inc|llc|ltd|limited|corp|corporation|co|gmbh|plc|sa|bv|ag|pty|pvt)\b/g;

/** 32-bit FNV-1a of the text's characters. */
export function fnv1a(text: string): number {
  let hash = 2166136261;
  for (let i = 0; i < text.length; i += 1) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash >>> 0;
}

export function pastelFor(company: string): Pastel {
  const text = company
    .toLowerCase()
    .replace(/[.,]/g, " ")
    .replace(LEGAL_WORDS, " ")
    .replace(/[^a-z0-9]/g, "");
  if (text === "") return "butter";
  return PASTELS[fnv1a(text) % PASTELS.length]!;
}
