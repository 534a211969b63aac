// The built page against the local backend, with the desktop host faked: start, sign-in,
// the signed-in frame, switching candidates, sign-out and sign-in links.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { screenshotPath, useBrowser } from "./browser";
import { fakeSavedSettings } from "./fakeHostInit";
import type { FakeHostOptions } from "../../src/host/testing/hostFake";
import { demoAccount, lastEmailedLink, localServices } from "./services";
import { openPage as openIn, pathOf, settled, signIn, skipTourIfShown } from "./signedInPage";

const CANDIDATE = "jordan.lee@pelbrook.test";
const RECRUITER = "sam.rivera@northwind.test";

const browser = useBrowser();

const openPage = (path: string, options: FakeHostOptions = {}, appearance?: "light" | "dark") =>
  openIn(browser(), path, options, appearance);

/** The sign-in screen's entrance has finished: stage and form are fully shown. */
const entered = (page: Page) =>
  expect
    .poll(() =>
      page.evaluate(() =>
        [".signin-stage", ".signin-card"].every((selector) => {
          const style = getComputedStyle(document.querySelector(selector)!);
          return (
            style.opacity === "1" &&
            (style.transform === "none" || style.transform === "matrix(1, 0, 0, 1, 0, 0)")
          );
        }),
      ),
    )
    .toBe(true);

describe("start and sign-in", () => {
  it("a cold start on any path lands on /signin, in both themes", async () => {
    for (const appearance of ["light", "dark"] as const) {
      const page = await openPage("/queue", {}, appearance);
      await expect.poll(() => pathOf(page)).toBe("/signin");
      await expect.poll(() => page.locator(".signin-headline").textContent()).toBe("Welcome.");
      expect(await page.locator(".signin-sub").textContent()).toContain(
        new URL(localServices().site.url).host,
      );
      expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe(appearance);
      await page.evaluate(() => document.fonts.ready);
      await entered(page);
      await settled(page);
      await page.screenshot({ path: screenshotPath(`signin-${appearance}`) });
      await page.close();
    }
  });

  it("refused passwords get the reworded messages and leave the user on /signin", async () => {
    const page = await openPage("/signin");
    const cases = [
      { email: CANDIDATE, password: "not-the-password", says: "Wrong email or password." },
      {
        email: "dana.pending@pelbrook.test",
        password: demoAccount("dana.pending@pelbrook.test").password,
        says: "This email is not confirmed yet.",
      },
    ];
    for (const { email, password, says } of cases) {
      await signIn(page, email, password);
      await expect.poll(() => page.locator(".field-error").textContent()).toContain(says);
      expect(pathOf(page)).toBe("/signin");
    }
    await page.close();
  });

  it("a password sign-in reaches / in the signed-in frame, and sign-out returns to /signin", async () => {
    const page = await openPage("/signin");
    await signIn(page, CANDIDATE);
    await expect.poll(() => pathOf(page)).toBe("/");
    const matches = page
      .getByRole("navigation", { name: "Pages" })
      .getByRole("button", { name: "Matches" });
    await expect.poll(() => matches.getAttribute("aria-current")).toBe("page");
    expect(await page.locator(".shell-nav .tab-nav").allTextContents()).toEqual([
      "Matches",
      "Applying to",
      "Recent work",
      "Profile",
      "Documents",
      "Preferences",
    ]);
    await expect
      .poll(() => page.locator(".agent-status").first().textContent())
      .toBe("agent ready");
    expect((await fakeSavedSettings(page)).signed_in_before).toBe(true);

    // A direct candidate's first start opens the walkthrough; Skip records it.
    const tour = page.locator(".tour-card");
    await expect.poll(() => tour.getAttribute("data-step")).toBe("matches");
    await tour.getByRole("button", { name: "Next" }).click();
    await expect.poll(() => pathOf(page)).toBe("/queue");
    await tour.getByRole("button", { name: "Skip" }).click();
    await expect.poll(() => tour.count()).toBe(0);
    const saved = await fakeSavedSettings(page);
    const record = Object.entries(saved).find(([key]) => key.startsWith("first_run_tour:"));
    expect(record?.[1]).toMatchObject({ version: 1, how: "skipped" });

    await page
      .getByRole("navigation", { name: "Pages" })
      .getByRole("button", { name: "Profile" })
      .click();
    await expect.poll(() => pathOf(page)).toBe("/profile");
    await page.getByRole("button", { name: "Sign out" }).click();
    await expect.poll(() => pathOf(page)).toBe("/signin");
    await expect.poll(() => page.locator(".signin-headline").textContent()).toBe("Welcome back.");
    await page.close();
  });

  it("draws the signed-in frame in both themes", async () => {
    for (const appearance of ["light", "dark"] as const) {
      const page = await openPage("/signin", {}, appearance);
      await signIn(page, CANDIDATE);
      await expect.poll(() => pathOf(page)).toBe("/");
      await expect
        .poll(() => page.locator(".agent-status").first().textContent())
        .toBe("agent ready");
      await skipTourIfShown(page);
      await page.evaluate(() => document.fonts.ready);
      await settled(page);
      await page.screenshot({ path: screenshotPath(`signed-in-${appearance}`) });
      await page.close();
    }
  });
});

describe("operators", () => {
  it("an operator switches candidates and every page is rebuilt for the new one", async () => {
    const page = await openPage("/signin");
    await signIn(page, RECRUITER);
    await expect.poll(() => pathOf(page)).toBe("/");
    const trigger = page.locator(".switcher-trigger");
    // The first of the sorted book becomes active on a device that has chosen nobody yet.
    await expect.poll(() => trigger.locator(".switcher-name").textContent()).toBe("Elena Garcia");
    expect(
      await page
        .getByRole("navigation", { name: "Pages" })
        .getByRole("button", { name: "Recruiter" })
        .count(),
    ).toBe(1);

    await page
      .getByRole("navigation", { name: "Pages" })
      .getByRole("button", { name: "Profile" })
      .click();
    await expect.poll(() => pathOf(page)).toBe("/profile");
    const before = await page.locator(".shell-main > [data-candidate]").elementHandle();
    const firstCandidate = await before!.getAttribute("data-candidate");

    await trigger.click();
    await settled(page);
    await page.screenshot({ path: screenshotPath("signed-in-operator-switcher") });
    await page
      .getByRole("dialog", { name: "Your candidates" })
      .getByRole("button", { name: /Marcus Webb/ })
      .click();
    await expect.poll(() => pathOf(page)).toBe("/");
    await expect.poll(() => trigger.locator(".switcher-name").textContent()).toBe("Marcus Webb");
    const after = page.locator(".shell-main > [data-candidate]");
    const secondCandidate = await after.getAttribute("data-candidate");
    expect(secondCandidate).not.toBe(firstCandidate);
    expect(await before!.evaluate((element) => element.isConnected)).toBe(false);
    expect((await fakeSavedSettings(page)).active_candidate).toBe(secondCandidate);

    // Global pages dim the switcher.
    await page
      .getByRole("navigation", { name: "Pages" })
      .getByRole("button", { name: "Preferences" })
      .click();
    await expect.poll(() => page.locator(".shell-switcher.is-dimmed").count()).toBe(1);
    await page.close();
  });
});

describe("sign-in links", () => {
  it("a callback link signs in once, however often it is delivered", async () => {
    const page = await openPage("/signin");
    await page.getByLabel("Email").fill(`  ${CANDIDATE} `);
    await page.getByRole("button", { name: "Email me a sign-in link" }).click();
    await expect.poll(() => page.getByRole("status").textContent()).toContain("Check your inbox.");
    const link = await lastEmailedLink(CANDIDATE);
    const verifications: string[] = [];
    page.on("request", (request) => {
      if (request.url().includes("/auth/v1/verify")) verifications.push(request.url());
    });

    await page.evaluate(
      (text) => window.__pelbrookFakeHost!.emit("deep-link://new-url", [text, text]),
      link,
    );
    await expect.poll(() => pathOf(page)).toBe("/");
    await skipTourIfShown(page);
    await page.getByRole("button", { name: "Sign out" }).click();
    await expect.poll(() => pathOf(page)).toBe("/signin");
    await page.evaluate(
      (text) => window.__pelbrookFakeHost!.emit("deep-link://new-url", [text]),
      link,
    );
    await settled(page);
    expect(pathOf(page)).toBe("/signin");
    expect(verifications).toHaveLength(1);
    await page.close();

    // A new run of the page with the used link: the backend refuses it.
    const again = await openPage("/signin", { startLinks: [link] });
    await expect
      .poll(() => again.locator(".toast-error .toast-title").textContent())
      .toBe("This link has expired. Request a new one from the portal sign-in page.");
    expect(pathOf(again)).toBe("/signin");
    await again.close();
  });

  it("the link that started the program signs in", async () => {
    const first = await openPage("/signin");
    await first.getByLabel("Email").fill(CANDIDATE);
    await first.getByRole("button", { name: "Email me a sign-in link" }).click();
    await expect.poll(() => first.getByRole("status").count()).toBe(1);
    const link = await lastEmailedLink(CANDIDATE);
    await first.close();

    const page = await openPage("/", { startLinks: [link] });
    // Signed out at first, the page went to /signin; signed in, the frame leads back to "/".
    await expect.poll(() => page.locator(".shell-bar").count()).toBe(1);
    await expect.poll(() => pathOf(page)).toBe("/");
    await page.close();
  });
});
