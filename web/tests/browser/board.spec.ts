// The matches board and a match's page in the built page against the local backend, as the
// demo candidate: filters, queueing, passing, the detail page and back.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { screenshotPath, useBrowser } from "./browser";
import { fakeSavedSettings } from "./fakeHostInit";
import { settled, signInAs } from "./signedInPage";

const CANDIDATE = "jordan.lee@pelbrook.test";

const browser = useBrowser();

/** Signed in on the board, on a device that closed the walkthrough before: it must not open (closing
 * it would mark it seen on the shared backend for the other specs too). */
async function signedInBoard(appearance: "light" | "dark" = "light", settings = {}): Promise<Page> {
  const page = await signInAs(browser(), CANDIDATE, {
    appearance,
    settings,
    window: { viewport: { width: 1280, height: 900 } },
    skipTour: false,
  });
  await expect
    .poll(() => page.locator(".job-card").count(), { timeout: 30_000 })
    .toBeGreaterThan(0);
  expect(await page.locator(".tour-card").count()).toBe(0);
  return page;
}

const cards = (page: Page) => page.locator(".job-grid .job-card");
/** The board has no reload running. */
const idle = (page: Page) =>
  expect.poll(() => page.locator(".board-progress, .job-grid.is-refetching").count()).toBe(0);
const boardCount = async (page: Page) =>
  Number(((await page.locator(".board-count strong").textContent()) ?? "").replace(/\D/g, ""));

async function pickFilter(page: Page, pill: RegExp, option: string) {
  await page.locator(".board-filters").getByRole("button", { name: pill }).click();
  await page.getByRole("menuitemcheckbox", { name: option }).click();
  await page.keyboard.press("Escape");
}

describe("the matches board", () => {
  it("opens filtered to the candidate's saved location, and draws in both themes", async () => {
    for (const appearance of ["light", "dark"] as const) {
      const page = await signedInBoard(appearance);
      const pill = page.locator(".board-filters .filter-pill").filter({ hasText: "Austin, TX" });
      expect(await pill.count()).toBe(1);
      // The pill names the pick, not its radius.
      expect(await pill.textContent()).not.toMatch(/ mi\b/);
      const first = cards(page).first();
      expect(await first.locator(".job-card-tag").allTextContents()).toEqual(
        expect.arrayContaining([expect.stringMatching(/^(In your picked area|Verified remote)$/)]),
      );
      await expect
        .poll(() => page.locator(".board-count").textContent())
        .toMatch(/\d matches( · top \d+ shown)?$/);
      await page.evaluate(() => document.fonts.ready);
      await settled(page);
      // A page taller than the window must not squeeze the tab row out of sight.
      const tabs = page
        .getByRole("navigation", { name: "Pages" })
        .getByRole("button", { name: /^(Matches|Applying to|Recent work)$/ });
      expect(await tabs.count()).toBe(3);
      for (const tab of await tabs.all()) {
        const hit = await tab.evaluate((el) => {
          const box = el.getBoundingClientRect();
          return document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2) === el;
        });
        expect(hit).toBe(true);
      }
      await page.screenshot({ path: screenshotPath(`board-${appearance}`) });
      await page.close();
    }
  });

  it("filters by band, application system and location", async () => {
    const page = await signedInBoard();
    await page.getByRole("button", { name: "Clear all" }).click();
    await expect.poll(() => page.locator(".board-count").textContent()).toMatch(/live/);
    const live = await boardCount(page);
    expect(live).toBeGreaterThan(200);

    await page
      .getByRole("group", { name: "Bands" })
      .getByRole("button", { name: /^Sweet spot/ })
      .click();
    const scores = await cards(page)
      .locator(".ring")
      .evaluateAll((rings) =>
        rings.map((r) => Number(r.getAttribute("aria-label")?.match(/\d+/)?.[0])),
      );
    expect(scores.length).toBeGreaterThan(0);
    expect(Math.min(...scores)).toBeGreaterThanOrEqual(80);
    await page.getByRole("group", { name: "Bands" }).getByRole("button", { name: /^All/ }).click();

    await idle(page);
    await pickFilter(page, /^ATS$/, "Greenhouse");
    await expect.poll(() => page.locator(".board-count").textContent()).toMatch(/matches/);
    await expect
      .poll(async () =>
        new Set(await cards(page).locator(".job-card-tag").allTextContents()).has("lever"),
      )
      .toBe(false);
    expect(await cards(page).first().locator(".job-card-tag").allTextContents()).toContain(
      "greenhouse",
    );
    const greenhouse = await boardCount(page);
    expect(greenhouse).toBeLessThan(live);

    await page
      .locator(".board-filters")
      .getByRole("button", { name: /^Location/ })
      .click();
    await page.getByRole("combobox", { name: "Search US cities and states" }).fill("Denver");
    await page.getByRole("option", { name: /Denver, CO/ }).click();
    await page.getByRole("button", { name: "Strict" }).click();
    await page.keyboard.press("Escape");
    await expect.poll(() => page.locator(".board-count").textContent()).toMatch(/^at least/);
    expect(
      await page
        .locator(".board-filters")
        .getByRole("button", { name: /^Location/ })
        .textContent(),
    ).toContain("Strict · Denver, CO");
    await idle(page);
    for (const tags of await cards(page).evaluateAll((all) =>
      all.map((c) => c.textContent ?? ""),
    )) {
      expect(tags).toMatch(/In your picked area|Verified remote/);
    }
    await page.close();
  });

  it("queues one posting and then every target-role match", async () => {
    const page = await signedInBoard();
    const id = await cards(page)
      .filter({ has: page.getByRole("button", { name: "Queue", exact: true }) })
      .first()
      .getAttribute("data-job-id");
    const card = page.locator(`.job-card[data-job-id="${id}"]`);
    const title = await card.locator(".job-card-title").textContent();
    await card.getByRole("button", { name: "Queue", exact: true }).click();
    await expect.poll(() => card.locator("button", { hasText: "Queued" }).count()).toBe(1);
    await expect.poll(() => page.locator(".toast").filter({ hasText: title! }).count()).toBe(1);

    const all = page.getByRole("button", { name: /^Queue all \d+$/ });
    await expect.poll(() => all.isEnabled()).toBe(true);
    const n = Number((await all.textContent())!.replace(/\D/g, ""));
    // A double press queues once and says so once.
    await all.dblclick();
    const queuedToasts = page.locator(".toast").filter({ hasText: /Queued \d+/ });
    await expect.poll(() => queuedToasts.filter({ hasText: `Queued ${n}` }).count()).toBe(1);
    await settled(page);
    await page.waitForTimeout(300);
    expect(await queuedToasts.count()).toBe(1);
    const saved = await fakeSavedSettings(page);
    const queued = Object.entries(saved).find(([key]) => key.startsWith("apply_queue_v3:"))?.[1];
    expect((queued as { entries: unknown[] }).entries).toHaveLength(n + 1);
    await page.close();
  });

  it("a passed role leaves the board and is found on Passed, then comes back", async () => {
    const page = await signedInBoard();
    const passedTab = page
      .getByRole("group", { name: "Bands" })
      .getByRole("button", { name: /^Passed/ });
    const before = await passedTab.textContent();
    const id = (await cards(page).first().getAttribute("data-job-id"))!;
    const card = () => page.locator(`.job-card[data-job-id="${id}"]`);
    await card().getByRole("button", { name: "Pass" }).click();
    await expect.poll(() => card().count()).toBe(0);
    await page
      .getByRole("group", { name: "Bands" })
      .getByRole("button", { name: /^Passed/ })
      .click();
    await expect
      .poll(() => page.locator(".page-hero-sub").textContent())
      .toMatch(/dismissed posting/);
    expect(await page.locator(".board-filters").count()).toBe(0);
    await expect.poll(() => card().count()).toBe(1);
    await card().getByRole("button", { name: "Undo" }).click();
    await expect.poll(() => card().count()).toBe(0);
    await expect.poll(() => passedTab.textContent()).toBe(before);
    await page.close();
  });

  it("opens a match's page and comes back to the same scroll position and filters", async () => {
    const page = await signedInBoard();
    await pickFilter(page, /^Remote$/, "Hybrid");
    await expect.poll(() => page.locator(".board-count").textContent()).toMatch(/matches/);
    await idle(page);
    const target = cards(page).nth(7);
    await target.scrollIntoViewIfNeeded();
    const title = (await target.locator(".job-card-title").textContent())!;
    const scrolled = await page.evaluate(() => document.scrollingElement!.scrollTop);
    expect(scrolled).toBeGreaterThan(0);
    const jobId = await target.getAttribute("data-job-id");
    await target.locator(".job-card-body").click();
    await expect.poll(() => new URL(page.url()).pathname).toMatch(/^\/matches\//);
    await expect.poll(() => page.locator("h1").filter({ hasText: title }).count()).toBe(1);
    expect(await page.getByText("Job description", { exact: true }).count()).toBe(1);
    const link = page.locator(".markdown-content a");
    expect(await link.count()).toBe(0);
    await settled(page);
    await page.screenshot({ path: screenshotPath("match-detail") });

    const back = page.getByRole("button", { name: "Back to matches" });
    const [backBox, headBox] = [
      await back.boundingBox(),
      await page.locator(".match-detail-head").boundingBox(),
    ];
    expect(backBox!.x).toBe(headBox!.x);
    expect(backBox!.width).toBeLessThan(headBox!.width / 2);
    await back.click();
    await expect.poll(() => new URL(page.url()).pathname).toBe("/");
    await expect
      .poll(() => page.evaluate(() => document.scrollingElement!.scrollTop))
      .toBe(scrolled);
    expect(await page.locator(".filter-pill.is-set").filter({ hasText: "Hybrid" }).count()).toBe(1);
    // Focus is back on the card that opened the page.
    await expect
      .poll(() =>
        page.evaluate(
          () =>
            document.activeElement?.classList.contains("job-card-body") &&
            document.activeElement.closest(".job-card")?.getAttribute("data-job-id"),
        ),
      )
      .toBe(jobId);
    await page.close();
  });
});
