import { describe, expect, it } from "vitest";
import { cleanPastedUrl, splitPastedUrls } from "./pastedLinks";

const GH = "https://boards.greenhouse.io/acme/jobs/4012345";

describe("pasted links", () => {
  it.each([
    [` ${GH}\u200B `, GH],
    [`[Apply here](${GH})`, GH],
    [`<${GH}>`, GH],
    [`[x](<${GH}>`, GH],
    [`see:${GH}(posted today)`, GH],
    [`${GH} thanks`, GH],
    [`see ${GH} thanks!`, GH],
    [`1. ${GH}, 2. the next one`, GH],
    [`Apply at ${GH}.`, GH],
    [`Portfolio:\t${GH}/ (2024)`, `${GH}/`],
    [`\u200B${GH}\u200B\tapply by Friday`, GH],
    [`${GH.slice(0, 30)} ${GH.slice(30)}`, GH.slice(0, 30)],
    [`https://boards.green\u200Bhouse.io/acme/jobs/4012345 ok`, GH],
    [`h ttps://boards.greenhouse.io/acme/jobs/4012345`, GH],
    ["Apply here: <" + GH + "> thanks", GH],
    ["not a link", "not a link"],
    ["  not\u200B a link  ", "not\u200B a link"],
  ])("cleans %j", (input, expected) => {
    expect(cleanPastedUrl(input)).toBe(expected);
  });

  it("takes each line of a pasted list with its numbers and punctuation", () => {
    const ashby = "https://jobs.ashbyhq.com/acme/abc";
    expect(splitPastedUrls(`1. ${GH},\n2) ${ashby}.\n- junk`)).toEqual({
      supported: [GH, ashby],
      unsupported: ["- junk"],
    });
  });

  it("gives rejected lines back as typed", () => {
    expect(
      splitPastedUrls(` see the notes below \nhttps://example.com/a b\n${GH} (remote)`),
    ).toEqual({
      supported: [GH],
      unsupported: ["see the notes below", "https://example.com/a b"],
    });
  });

  it("drops empty lines and repeats and keeps the order in both lists", () => {
    const text = [
      GH,
      "",
      "https://example.com/careers/1",
      GH,
      "https://jobs.ashbyhq.com/acme/abc",
    ].join("\n");
    expect(splitPastedUrls(text)).toEqual({
      supported: [GH, "https://jobs.ashbyhq.com/acme/abc"],
      unsupported: ["https://example.com/careers/1"],
    });
  });
});
