import { describe, expect, it } from "vitest";
import { REDACTED, redactForDisplay, replaceEmails, stripDollarAmounts } from "./redact";

describe("redactForDisplay", () => {
  it.each([
    ["https://user:pw@Example.com/a/b?token=1#frag done", "https://example.com/a/b done"],
    ["see https://example.com", "see https://example.com/"],
    ["auth Bearer abc.DEF-123/x= next", "auth Bearer [REDACTED] next"],
    ["password: hunter2, then", "password=[REDACTED], then"],
    ["API_KEY=sk-123;x", "API_KEY=[REDACTED];x"],
    ["at C:\\Users\\ann\\file.txt word", "at [REDACTED] word"],
    ["at /home/ann/runs/x.json word", "at [REDACTED] word"],
    ["at /root/.config/pelbrook/settings.json word", "at [REDACTED] word"],
    ["at /Users/ann/x word", "at [REDACTED] word"],
    ["mail ann.lee+jobs@example.co.uk now", "mail [REDACTED] now"],
    ["call +1 (555) 123-4567 now", "call [REDACTED] now"],
    ["spend cap hit ($2.00) after 3 turns", "stopped at the run budget after 3 turns"],
    ["  a \n\t b  ", "a b"],
    ["/rooted/path stays", "/rooted/path stays"],
  ])("%j → %j", (input, output) => {
    expect(redactForDisplay(input)).toBe(output);
  });

  it("gives the empty text for a non-text and cuts to 500 characters", () => {
    expect(redactForDisplay(42)).toBe("");
    expect(redactForDisplay(null)).toBe("");
    expect(redactForDisplay("word ".repeat(160))).toHaveLength(500);
  });

  it("keeps ordinary texts of a few kilobytes identical to a full pass", () => {
    const text = `${"field x failed; ".repeat(1_200)} mail ann@example.com`;
    expect(text.length).toBeGreaterThan(19_000);
    expect(redactForDisplay(text)).toBe(text.replace(/\s+/g, " ").trim().slice(0, 500));
  });

  it.each([
    ["letters without an at sign", "a".repeat(1 << 20)],
    ["at sign then a dotless domain", `a@${"b".repeat(1 << 20)}`],
    ["digits and dots without an end", `1${".".repeat(1 << 20)}`],
    ["a home path without blanks", `/home/${"x/".repeat(1 << 19)}`],
    ["dotted local parts", "a.".repeat(1 << 19)],
  ])("finishes 1 MB of %s quickly", (_name, hostile) => {
    const started = performance.now();
    const out = redactForDisplay(hostile);
    // A full pass over such input takes minutes; the cut keeps it to milliseconds.
    expect(performance.now() - started).toBeLessThan(1_000);
    expect(out.length).toBeLessThanOrEqual(500);
  });
});

it("replaceEmails matches the address pattern exactly, on random texts", () => {
  const pattern = /[A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,}/gi;
  const alphabet = "ab.@-_Z1 %+é";
  let seed = 7;
  const random = () => (seed = (seed * 1_103_515_245 + 12_345) % 2_147_483_648) / 2_147_483_648;
  for (let n = 0; n < 5_000; n += 1) {
    const length = Math.floor(random() * 24);
    const text = Array.from(
      { length },
      () => alphabet[Math.floor(random() * alphabet.length)],
    ).join("");
    expect(replaceEmails(text), JSON.stringify(text)).toBe(text.replace(pattern, REDACTED));
  }
  expect(replaceEmails("x@y.com.z@w.org and a@b.cd")).toBe(
    `${REDACTED}${REDACTED} and ${REDACTED}`,
  );
});

it("stripDollarAmounts removes parenthesised and bare amounts", () => {
  expect(stripDollarAmounts("cost ($1,200.50) and $ 3.25 left")).toBe("cost and  left");
});
