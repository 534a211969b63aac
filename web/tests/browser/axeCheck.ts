// Runs axe-core with the WCAG 2.0 and 2.1 A and AA rules on what a page shows now, and lists the
// serious and critical violations (rule, impact, how many elements and the first few of them).
import { AxeBuilder } from "@axe-core/playwright";
import type { Page } from "playwright-core";

export const WCAG_TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"];

export interface AxeFinding {
  state: string;
  rule: string;
  impact: string;
  count: number;
  targets: string[];
}

export async function seriousViolations(page: Page, state: string): Promise<AxeFinding[]> {
  // Let entry animations finish, so colours are checked at full opacity.
  await page.waitForTimeout(600);
  // The word mark is a logotype, which has no contrast requirement.
  const results = await new AxeBuilder({ page })
    .withTags(WCAG_TAGS)
    .exclude(".brand-word")
    .analyze();
  return results.violations
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .map((v) => ({
      state,
      rule: v.id,
      impact: v.impact ?? "",
      count: v.nodes.length,
      targets: v.nodes
        .slice(0, 4)
        .map((n) => `${n.target.join(" ")} :: ${n.failureSummary?.split("\n")[1] ?? ""}`),
    }));
}
