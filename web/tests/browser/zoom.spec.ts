// At 200% zoom in a 1280×800 window (a 640×400 page): nothing scrolls sideways, the shell bar
// wraps with Sign out in reach, every page tab can be scrolled fully into view, and a menu that
// would leave the window opens the other way.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { screenshotPath, useBrowser } from "./browser";
import { openTab, signInAs } from "./signedInPage";

const browser = useBrowser();

/** A recruiter signed in at 200% zoom: a 1280×800 window showing a 640×400 page. */
const zoomedRecruiter = () =>
  signInAs(browser(), "sam.rivera@northwind.test", {
    window: { viewport: { width: 640, height: 400 }, deviceScaleFactor: 2 },
  });

const inWindow = (page: Page, selector: string) =>
  page
    .locator(selector)
    .first()
    .evaluate((el) => {
      const box = el.getBoundingClientRect();
      return box.left >= 0 && box.right <= document.documentElement.clientWidth + 0.5;
    });

describe("at 200% zoom", () => {
  it("a recruiter's frame wraps instead of scrolling sideways, and no tab or menu is cut off", async () => {
    const page = await zoomedRecruiter();
    await openTab(page, "Recruiter", "/recruiter");
    const nav = page.getByRole("navigation", { name: "Pages" });
    await page.waitForTimeout(500);
    await page.screenshot({ path: screenshotPath("zoom-recruiter") });
    const sideways = () =>
      page.evaluate(
        () => document.documentElement.scrollWidth > document.documentElement.clientWidth,
      );
    expect(await sideways()).toBe(false);
    expect(
      await inWindow(
        page,
        ".shell-bar button:has-text('Sign out'), .shell-bar [aria-label='Sign out']",
      ),
    ).toBe(true);
    expect(await inWindow(page, ".switcher-trigger")).toBe(true);

    // The last tab scrolls fully into the tab row's view.
    const preferences = nav.getByRole("button", { name: "Preferences" });
    await preferences.focus();
    const clipped = await preferences.evaluate((tab) => {
      const row = tab.closest(".shell-nav")!.getBoundingClientRect();
      const box = tab.getBoundingClientRect();
      return box.left < row.left - 0.5 || box.right > row.right + 0.5;
    });
    expect(clipped).toBe(false);

    // The candidate switcher's panel stays inside the window.
    await page.locator(".switcher-trigger").click();
    await page.locator(".menu").waitFor();
    expect(await inWindow(page, ".menu")).toBe(true);
    await page.keyboard.press("Escape");
    await page.close();
  });

  it("the board's filter menus stay inside the window", async () => {
    const page = await zoomedRecruiter();
    const pills = page.locator(".board-filters .filter-pill");
    await expect.poll(() => pills.count(), { timeout: 30_000 }).toBeGreaterThan(2);
    const outside: string[] = [];
    for (let i = 0; i < (await pills.count()); i++) {
      await pills.nth(i).scrollIntoViewIfNeeded();
      await pills.nth(i).click();
      await page.locator(".menu").waitFor();
      if (!(await inWindow(page, ".menu"))) outside.push((await pills.nth(i).textContent()) ?? "");
      await page.keyboard.press("Escape");
    }
    expect(outside).toEqual([]);
    expect(
      await page.evaluate(
        () => document.documentElement.scrollWidth > document.documentElement.clientWidth,
      ),
    ).toBe(false);
    await page.close();
  });
});
