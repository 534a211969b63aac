// Accessibility of every page and of the drawers, dialogs and menus they open: axe-core with the
// WCAG 2.0 and 2.1 A and AA rules, in both themes. Any serious or critical violation fails.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { useBrowser } from "./browser";
import { seriousViolations, type AxeFinding } from "./axeCheck";
import { openPage, openTab, pathOf, signInAs } from "./signedInPage";

const CANDIDATE = "jordan.lee@pelbrook.test";
const RECRUITER = "sam.rivera@northwind.test";

const browser = useBrowser();

/** Collects the findings of each state checked, and fails once at the end with all of them. */
function findings() {
  const found: AxeFinding[] = [];
  return {
    async check(page: Page, state: string) {
      const now = await seriousViolations(page, state);
      if (now.length) console.log(JSON.stringify(now, null, 1));
      found.push(...now);
    },
    assertNone() {
      expect(found.map((f) => `${f.state}: ${f.rule} (${f.impact}) x${f.count}`)).toEqual([]);
    },
  };
}

describe.each(["light", "dark"] as const)("axe, WCAG 2.1 A and AA, %s theme", (theme) => {
  it("the sign-in screen", async () => {
    const axe = findings();
    const page = await openPage(browser(), "/signin", {}, theme);
    await page.getByLabel("Email").waitFor();
    await axe.check(page, "sign-in");
    await page.close();
    axe.assertNone();
  });

  it("a candidate's pages with their menus and drawers", async () => {
    const axe = findings();
    const page = await signInAs(browser(), CANDIDATE, { appearance: theme });
    await expect
      .poll(() => page.locator(".job-card").count(), { timeout: 30_000 })
      .toBeGreaterThan(0);
    // Every card drawn and faded in (each batch drawn starts transparent), cards far down the
    // board included: they are all laid out and checked.
    await expect
      .poll(
        () =>
          page.evaluate(() =>
            [...document.querySelectorAll(".job-grid > *")].every(
              (item) => getComputedStyle(item).opacity === "1",
            ),
          ),
        { timeout: 30_000 },
      )
      .toBe(true);
    await axe.check(page, "board");

    await page.locator(".board-filters .filter-pill").first().click();
    await axe.check(page, "board filter menu");
    await page.keyboard.press("Escape");

    await page
      .locator(".job-card")
      .first()
      .getByRole("button", { name: /details/i })
      .first()
      .click();
    await expect.poll(() => pathOf(page)).toMatch(/^\/matches\//);
    await axe.check(page, "match detail");
    await page.goBack();

    await openTab(page, "Applying to", "/queue");
    await axe.check(page, "queue");
    await openTab(page, "Recent work", "/history");
    await axe.check(page, "history");
    await openTab(page, "Profile", "/profile");
    const edit = page.getByRole("button", { name: "Edit personal information" });
    await edit.waitFor();
    await axe.check(page, "profile");
    await edit.click();
    await page.locator(".drawer").waitFor();
    await axe.check(page, "profile drawer");
    await page.keyboard.press("Escape");
    await openTab(page, "Documents", "/documents");
    await axe.check(page, "documents");
    const actions = page.getByRole("button", { name: /^Actions for / });
    await expect.poll(() => actions.count()).toBeGreaterThan(0);
    await actions.first().click();
    await axe.check(page, "document actions menu");
    await page.keyboard.press("Escape");
    await openTab(page, "Preferences", "/settings");
    await axe.check(page, "preferences");

    // The walkthrough, reopened from Help; closing it must not mark it seen on the shared backend.
    await page.route(/\/rpc\/candidate_ui_mark/, (route) =>
      route.fulfill({ status: 200, contentType: "application/json", body: "null" }),
    );
    await page.getByRole("button", { name: "Help" }).click();
    await page.getByRole("menuitem", { name: "Show the walkthrough" }).click();
    const tour = page.getByRole("region", { name: "Walkthrough" });
    await tour.waitFor();
    // Its first step brings the board back: let its cards finish fading in.
    await expect.poll(() => pathOf(page)).toBe("/");
    await expect.poll(() => page.locator(".job-card").count()).toBeGreaterThan(0);
    await page.waitForTimeout(1500);
    await axe.check(page, "walkthrough");
    await page.close();
    axe.assertNone();
  }, 240_000);

  it("a recruiter's page and the candidate switcher", async () => {
    const axe = findings();
    const page = await signInAs(browser(), RECRUITER, { appearance: theme });
    await openTab(page, "Recruiter", "/recruiter");
    await axe.check(page, "recruiter");
    await page.locator(".switcher-trigger").click();
    await axe.check(page, "candidate switcher");
    await page.keyboard.press("Escape");
    await page.close();
    axe.assertNone();
  });
});
