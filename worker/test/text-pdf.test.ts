import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { layoutPages, renderTextPdf } from "../src/pdf/text-pdf";
import { wrapText } from "../src/pdf/wrap-text";
import { assertWellFormedPdf, shownText } from "./helpers/pdf-check";

describe("text PDF writer", () => {
  it("writes a file whose cross-reference table and stream lengths are exact", () => {
    const pdf = renderTextPdf({
      title: "Resume (draft)",
      blocks: [{ text: "Demo Candidate", style: "title" }, { text: "Summary", style: "heading" }, { text: "Body line" }],
    });
    assertWellFormedPdf(pdf);
    assert.deepEqual(shownText(pdf), ["Demo Candidate", "Summary", "Body line"]);
    assert.match(pdf.toString("latin1"), /\/Title \(Resume \\\(draft\\\)\)/);
  });

  it("escapes PDF string delimiters and maps text to the fonts' encoding", () => {
    const pdf = renderTextPdf({ title: "t", blocks: [{ text: "a (b) \\ c) Zoë – 日本" }] });
    assertWellFormedPdf(pdf);
    const raw = pdf.toString("latin1");
    assert.ok(raw.includes("(a \\(b\\) \\\\ c\\) Zo\xeb \x96 ??) Tj"), "escaped, Latin-1 kept, dash mapped, others '?'");
  });

  it("flows long text onto further pages, all inside the margins", () => {
    const blocks = Array.from({ length: 150 }, (_, n) => ({ text: `Line ${n} ${"word ".repeat(30)}` }));
    const pages = layoutPages(blocks);
    assert.ok(pages.length > 3);
    for (const page of pages) for (const line of page) assert.ok(line.y >= 72 && line.y <= 720);
    const pdf = renderTextPdf({ title: "long", blocks });
    assertWellFormedPdf(pdf);
    assert.match(pdf.toString("latin1"), new RegExp(`/Count ${pages.length} `));
  });

  it("still writes a valid one-page file for an empty document", () => {
    const pdf = renderTextPdf({ title: "", blocks: [] });
    assertWellFormedPdf(pdf);
    assert.match(pdf.toString("latin1"), /\/Count 1 /);
  });
});

describe("wrapText", () => {
  it("breaks at blanks and splits words longer than a line", () => {
    const cases: Array<[string, number, string[]]> = [
      ["", 10, [""]],
      ["one two three", 7, ["one two", "three"]],
      ["one two", 7, ["one two"]],
      ["  spaced   out  ", 20, ["spaced out"]],
      ["abcdefghij kl", 4, ["abcd", "efgh", "ij", "kl"]],
      ["x abcdefgh", 4, ["x", "abcd", "efgh"]],
    ];
    for (const [text, width, lines] of cases) assert.deepEqual(wrapText(text, width), lines, `${text}/${width}`);
  });
});
