import { describe, expect, it } from "vitest";
import { styleSheetSource } from "./styleSheet";

const tokens = styleSheetSource("tokens.css").replace(/\/\*[\s\S]*?\*\//g, "");

function declarations(block: string): Map<string, string> {
  return new Map(
    [...block.matchAll(/(--[a-z0-9-]+)\s*:\s*([^;]+);/g)].map((m) => [m[1]!, m[2]!.trim()]),
  );
}

function blockAfter(selector: string): string {
  const start = tokens.indexOf(`${selector} {`);
  expect(start, selector).toBeGreaterThanOrEqual(0);
  return tokens.slice(start, tokens.indexOf("}", start));
}

describe("theme tokens", () => {
  const light = declarations(blockAfter(":root"));
  const systemDark = declarations(blockAfter(':root:not([data-theme="light"])'));
  const chosenDark = declarations(blockAfter(':root[data-theme="dark"]'));

  it("the system-dark and chosen-dark blocks hold the same fifty values", () => {
    expect(systemDark.size).toBe(50);
    expect([...chosenDark]).toEqual([...systemDark]);
  });

  it("every dark value replaces a token the light root declares", () => {
    expect([...systemDark.keys()].filter((name) => !light.has(name))).toEqual([]);
  });

  it("never defines the partner accent properties, which are set on the root at run time", () => {
    const partnerDefinitions = [...light.keys(), ...systemDark.keys()].filter((n) =>
      n.startsWith("--partner"),
    );
    expect(partnerDefinitions).toEqual([]);
  });
});
