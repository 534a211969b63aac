import assert from "node:assert/strict";

/**
 * Checks the structure a PDF reader relies on: header, trailer, that every
 * cross-reference entry points at the start of its object and that each stream's
 * /Length is its byte count.
 */
export function assertWellFormedPdf(pdf: Buffer): void {
  const text = pdf.toString("latin1");
  assert.ok(text.startsWith("%PDF-1."), "starts with the PDF header");
  assert.ok(text.endsWith("%%EOF\n"), "ends with %%EOF");

  const startxref = /startxref\n(\d+)\n%%EOF\n$/.exec(text);
  assert.ok(startxref, "has startxref");
  const xrefAt = Number(startxref[1]);
  assert.equal(text.slice(xrefAt, xrefAt + 5), "xref\n", "startxref points at the xref table");

  const header = /^xref\n0 (\d+)\n/.exec(text.slice(xrefAt));
  assert.ok(header);
  const size = Number(header[1]);
  const entries = text.slice(xrefAt + header[0].length).split("\n").slice(0, size);
  assert.equal(entries[0], "0000000000 65535 f ");
  for (let object = 1; object < size; object++) {
    const entry = /^(\d{10}) 00000 n $/.exec(entries[object]!);
    assert.ok(entry, `xref entry ${object} is well formed: ${entries[object]}`);
    const at = Number(entry[1]);
    assert.ok(text.startsWith(`${object} 0 obj\n`, at), `object ${object} starts at its offset ${at}`);
  }
  assert.match(text, new RegExp(`trailer\\n<< /Size ${size} /Root 1 0 R`));

  for (const match of text.matchAll(/<< \/Length (\d+) >>\nstream\n/g)) {
    const start = match.index + match[0].length;
    const length = Number(match[1]);
    assert.equal(text.slice(start + length, start + length + 9), "endstream", "stream /Length is exact");
  }
}

/** The text shown by the page content streams, in order (literal strings only). */
export function shownText(pdf: Buffer): string[] {
  const text = pdf.toString("latin1");
  return [...text.matchAll(/\(((?:\\.|[^\\)])*)\) Tj/g)].map((m) => m[1]!.replace(/\\(.)/g, "$1"));
}
