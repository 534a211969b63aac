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

/** Adds the class names of the elements the selector matches to `into`. */
export function collectClassNames(selector = "[class]", into = new Set<string>()): Set<string> {
  for (const element of document.querySelectorAll(selector)) {
    for (const name of (element.getAttribute("class") ?? "").split(/\s+/)) if (name) into.add(name);
  }
  return into;
}

// Variant classes the kit always writes whose look is the base rule's own.
const BASE_LOOK = new Set(["btn-md", "btn-secondary", "pill-sm"]);
// Names the browser and desktop tests find a part by, where the kit's classes beside them draw
// it all.
const TEST_HOOKS = new Set(["queue-list", "queue-row", "recent-open", "recent-pills"]);

/** The used class names that no rule of the style sheet names. */
export function classesWithoutRule(used: Iterable<string>): string[] {
  const defined = styleSheetClasses();
  return [...used].filter(
    (name) =>
      !defined.has(name) &&
      !BASE_LOOK.has(name) &&
      !TEST_HOOKS.has(name) &&
      !name.startsWith("lucide"),
  );
}
