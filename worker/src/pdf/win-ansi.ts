// The standard 14 fonts read text bytes through WinAnsiEncoding. ASCII and the
// Latin-1 letters map to themselves; a few typographic marks live in 0x80–0x9F.
const TYPOGRAPHIC: Record<string, number> = {
  "€": 0x80, "‚": 0x82, "„": 0x84, "…": 0x85, "•": 0x95, "–": 0x96, "—": 0x97,
  "‘": 0x91, "’": 0x92, "“": 0x93, "”": 0x94, "™": 0x99,
};

/** The byte for one character, or "?" (0x3F) when the font has no glyph for it. */
export function winAnsiByte(char: string): number {
  const code = char.codePointAt(0) ?? 0x3f;
  if (char === "\t") return 0x20;
  if ((code >= 0x20 && code <= 0x7e) || (code >= 0xa0 && code <= 0xff)) return code;
  return TYPOGRAPHIC[char] ?? 0x3f;
}

/** A PDF literal string body: WinAnsi bytes with "(", ")" and "\" escaped. */
export function pdfLiteral(text: string): Buffer {
  const bytes: number[] = [];
  for (const char of text) {
    const byte = winAnsiByte(char);
    if (byte === 0x28 || byte === 0x29 || byte === 0x5c) bytes.push(0x5c);
    bytes.push(byte);
  }
  return Buffer.from(bytes);
}
