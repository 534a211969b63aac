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
    ["not a link", "notalink"],
  ])("cleans %j", (input, expected) => {
    expect(cleanPastedUrl(input)).toBe(expected);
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
