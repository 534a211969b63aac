// Keyboard alone: a drawer takes, keeps and gives back focus; focus stays on the board after
// Pass; a filter menu answers the arrow keys and Escape; the skip link reaches the results.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { useBrowser } from "./browser";
import { openTab, signInAs } from "./signedInPage";

const CANDIDATE = "jordan.lee@pelbrook.test";

const browser = useBrowser();

async function board(): Promise<Page> {
  const page = await signInAs(browser(), CANDIDATE);
  await expect
    .poll(() => page.locator(".job-grid .job-card").count(), { timeout: 30_000 })
    .toBeGreaterThan(2);
  return page;
}

/** What has focus: its accessible-ish name, and the job card or overlay it sits in. */
const focused = (page: Page) =>
  page.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    return {
      tag: el?.tagName.toLowerCase() ?? "",
      name: (el?.getAttribute("aria-label") ?? el?.textContent ?? "").trim(),
      card: el?.closest(".job-card")?.getAttribute("data-job-id") ?? null,
      cardBody: el?.classList.contains("job-card-body") ?? false,
      inDrawer: !!el?.closest(".drawer"),
      role: el?.getAttribute("role") ?? "",
    };
  });

describe("by keyboard alone", () => {
  it("the skip link reaches the results; a card is one Tab stop and its arrows reach Pass, which keeps focus on the board", async () => {
    const page = await board();
    // From the top of the window, as after a fresh start.
    await page.evaluate(() => {
      document.body.tabIndex = -1;
      document.body.focus();
      document.body.removeAttribute("tabindex");
    });
    await page.keyboard.press("Tab");
    expect(await focused(page)).toMatchObject({ name: "Skip to results" });
    await page.keyboard.press("Enter");
    const ids = await page
      .locator(".job-grid .job-card")
      .evaluateAll((cards) => cards.slice(0, 3).map((c) => c.getAttribute("data-job-id")));
    expect(await focused(page)).toMatchObject({ cardBody: true, card: ids[0] });
    await page.keyboard.press("Tab");
    expect(await focused(page)).toMatchObject({ cardBody: true, card: ids[1] });

    // Along the second card's actions to Pass; passing it moves focus to the card after it.
    for (let i = 0; i < 6 && (await focused(page)).name !== "Pass"; i++)
      await page.keyboard.press("ArrowRight");
    expect(await focused(page)).toMatchObject({ name: "Pass", card: ids[1] });
    await page.keyboard.press("Enter");
    await expect.poll(async () => (await focused(page)).card).toBe(ids[2]);
    expect((await focused(page)).cardBody).toBe(true);

    // Put it back, from the Passed band.
    await page
      .getByRole("group", { name: "Bands" })
      .getByRole("button", { name: /^Passed/ })
      .click();
    const passed = page.locator(`.job-card[data-job-id="${ids[1]}"]`);
    await passed.getByRole("button", { name: "Undo" }).click();
    await expect.poll(() => passed.count()).toBe(0);
    await page.close();
  });

  it("a filter menu: the first item takes focus, arrows with Home and End move, Escape closes it back to its pill", async () => {
    const page = await board();
    const pill = page.locator(".board-filters .filter-pill[aria-haspopup=menu]").first();
    await pill.focus();
    await page.keyboard.press("Enter");
    const items = page.locator(".menu [role^=menuitem]");
    await expect.poll(() => page.locator(".menu[role=menu]").count()).toBe(1);
    const names = await items.evaluateAll((list) => list.map((i) => i.textContent?.trim()));
    expect(names.length).toBeGreaterThan(2);
    const at = async () => (await focused(page)).name;
    const seen = [await at()];
    for (const key of ["ArrowDown", "End", "ArrowDown", "ArrowUp", "Home"]) {
      await page.keyboard.press(key);
      seen.push(await at());
    }
    const last = names[names.length - 1];
    expect(seen).toEqual([names[0], names[1], last, names[0], last, names[0]]);
    await page.keyboard.press("Escape");
    expect(await page.locator(".menu").count()).toBe(0);
    expect(await pill.evaluate((el) => el === document.activeElement)).toBe(true);
    await page.close();
  });

  it("a drawer takes focus, keeps Tab and Shift+Tab inside, and gives focus back on Escape", async () => {
    const page = await board();
    await openTab(page, "Profile", "/profile");
    await expect.poll(() => page.title()).toBe("Profile");
    const edit = page.getByRole("button", { name: "Edit personal information" });
    await edit.focus();
    await page.keyboard.press("Enter");
    await page.locator(".drawer").waitFor();
    expect((await focused(page)).inDrawer).toBe(true);
    for (const key of [...Array(25).fill("Tab"), ...Array(25).fill("Shift+Tab")]) {
      await page.keyboard.press(key);
      expect((await focused(page)).inDrawer).toBe(true);
    }
    // The page behind is inert.
    expect(await page.locator("#root").evaluate((el) => (el as HTMLElement).inert)).toBe(true);
    await page.keyboard.press("Escape");
    expect(await page.locator(".drawer").count()).toBe(0);
    expect(await edit.evaluate((el) => el === document.activeElement)).toBe(true);
    expect(await page.locator("#root").evaluate((el) => (el as HTMLElement).inert)).toBe(false);
    await page.close();
  });
});
