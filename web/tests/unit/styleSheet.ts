// Reads the front end's style sheet sources for tests that check them against the kit.
import { readdirSync, readFileSync } from "node:fs";
import { resolve } from "node:path";

// Vitest runs from web/ (its config's folder).
const stylesDir = `${resolve("src/styles")}/`;

export function styleSheetSource(file?: string): string {
  const files = file ? [file] : readdirSync(stylesDir).filter((name) => name.endsWith(".css"));
  return files.map((name) => readFileSync(`${stylesDir}${name}`, "utf8")).join("\n");
}

/** Every class name that appears in a selector of the style sheet. */
export function styleSheetClasses(): Set<string> {
  const withoutComments = styleSheetSource().replace(/\/\*[\s\S]*?\*\//g, "");
  const selectors = withoutComments.match(/[^{}]+(?=\{)/g) ?? [];
  const classes = new Set<string>();
  for (const selector of selectors) {
    for (const match of selector.matchAll(/\.(-?[a-z_][a-z0-9_-]*)/gi)) classes.add(match[1]!);
  }
  return classes;
}
