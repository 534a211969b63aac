// Recruiters sign in to their partner's platform, Preferences outlive a reload, and an update
// is offered and downloaded: the built page against the local stand-ins, host faked.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { baseUrl, screenshotPath, useBrowser } from "./browser";
import { addFakeHost, fakeHostCalls, fakeSavedSettings } from "./fakeHostInit";
import {
  openPage,
  openTab,
  pathOf,
  settled,
  signIn,
  signInAs,
  skipTourIfShown,
  tourClosedFiles,
} from "./signedInPage";
import { localServices } from "./services";

const browser = useBrowser();

const platformLogin = (email: string) => {
  const account = localServices().partner.accounts.find((a) => a.email === email);
  if (!account) throw new Error(`no partner platform login ${email}`);
  return account;
};

/** A recruiter signed in, on their "Recruiter" page. */
async function recruiterPage(email: string): Promise<Page> {
  const page = await signInAs(browser(), email);
  await openTab(page, "Recruiter", "/recruiter");
  return page;
}

describe("recruiters", () => {
  it("the built-in partner's recruiter connects its connector and sees the pill", async () => {
    const page = await recruiterPage("riley.park@tovren.test");
    await expect.poll(() => page.locator(".page-hero-title").textContent()).toBe("Connect tovren.");
    const login = platformLogin("riley.park@tovren.test");

    await page.locator("#r_email").fill(login.email);
    await page.locator("#r_password").fill("not the password");
    await page.getByRole("button", { name: "Connect tovren" }).click();
    await expect.poll(() => page.locator(".field-error").textContent()).toBeTruthy();
    expect(await page.locator("#r_email").inputValue()).toBe(login.email);
    expect(await page.locator("#r_password").getAttribute("type")).toBe("password");

    await page.locator("#r_password").fill(login.password);
    await page.getByRole("button", { name: "Connect tovren" }).click();
    await expect
      .poll(() => page.locator(".page-hero-title").textContent())
      .toBe(`Logging to tovren as ${login.email}.`);
    const pill = page.locator("button.pill-accent", { hasText: "recruiter" });
    await expect.poll(() => pill.getAttribute("title")).toBe(`Recruiter: ${login.email}`);
    // The partner's accent recolours the interface.
    expect(
      await page.evaluate(() =>
        document.documentElement.style.getPropertyValue("--partner-accent-fill"),
      ),
    ).toBe("#ffcc00");
    await settled(page);
    await page.screenshot({ path: screenshotPath("recruiter-builtin-connected") });

    await page.getByRole("button", { name: "Sign out of tovren" }).click();
    await expect.poll(() => page.locator(".page-hero-title").textContent()).toBe("Connect tovren.");
    expect(await pill.count()).toBe(0);
    await page.close();
  });

  it("another partner's recruiter signs in to their staffing platform", async () => {
    const page = await recruiterPage("sam.rivera@northwind.test");
    await expect
      .poll(() => page.locator(".page-hero-title").textContent())
      .toBe("Northwind Staffing.");
    await expect
      .poll(() => page.locator(".section-title", { hasText: "Northwind OS" }).count())
      .toBe(1);

    const login = platformLogin("sam.rivera@northwind.test");
    await page.locator("#staffing_email").fill(login.email);
    await page.locator("#staffing_password").fill(login.password);
    await page.getByRole("button", { name: "Connect Northwind OS" }).click();
    await expect.poll(() => page.getByText("Signed in to Northwind OS").count()).toBe(1);
    await expect.poll(() => page.locator(".tenant-status .mono").textContent()).toBe(login.email);
    // The session is kept under the connection's own key, apart from the service's.
    const keys = await page.evaluate(() => Object.keys(localStorage));
    expect(keys).toContain("pelbrook.northwind.auth");
    await settled(page);
    await page.screenshot({ path: screenshotPath("recruiter-staffing-connected") });

    await page.getByRole("button", { name: "Sign out of Northwind OS" }).click();
    await expect.poll(() => page.locator("#staffing_email").count()).toBe(1);
    await page.close();
  });
});

describe("the candidate switcher", () => {
  it("keeps its width while filtering and needs no scroll bars", async () => {
    const page = await signInAs(browser(), "alex.morgan@northwind.test");
    await page.locator(".switcher-trigger").click();
    const menu = page.locator(".shell-switcher .menu");
    const measure = () =>
      menu.evaluate((element) => ({
        width: element.getBoundingClientRect().width,
        sideways: element.scrollWidth > element.clientWidth,
        down: element.scrollHeight > element.clientHeight,
      }));
    const before = await measure();
    await page.locator("#switcher-search").fill("webb");
    await expect.poll(() => menu.locator(".switcher-entry").count()).toBe(1);
    const after = await measure();
    expect(after.width).toBe(before.width);
    expect([before.sideways, after.sideways, after.down]).toEqual([false, false, false]);
    await page.close();
  });

  it("is dimmed on a page for every candidate, but its open menu is in full colour", async () => {
    const page = await signInAs(browser(), "alex.morgan@northwind.test");
    await openTab(page, "Preferences", "/settings");
    // Dimmed by colour, not by see-through text, so its texts stay readable.
    const dimming = () =>
      page
        .locator(".shell-switcher")
        .evaluate((element) => [
          getComputedStyle(element).opacity,
          getComputedStyle(element).filter,
        ]);
    await expect.poll(dimming).toEqual(["1", "grayscale(1)"]);
    await page.locator(".switcher-trigger").click();
    await expect.poll(() => page.locator(".shell-switcher .menu").count()).toBe(1);
    await expect.poll(dimming).toEqual(["1", "none"]);
    await page.close();
  });
});

describe("preferences and updates", () => {
  it("saved Preferences survive a reload", async () => {
    // One context for both windows, so the second is still signed in.
    const context = await browser().newContext({ viewport: { width: 1280, height: 820 } });
    const page = await context.newPage();
    await addFakeHost(page, { storeFiles: await tourClosedFiles("jordan.lee@pelbrook.test") });
    await page.goto(`${baseUrl()}/signin`);
    await signIn(page, "jordan.lee@pelbrook.test");
    await expect.poll(() => pathOf(page)).toBe("/");
    await skipTourIfShown(page);
    await openTab(page, "Preferences", "/settings");
    await page.getByLabel("Salutation").fill("Dear Hiring Team at Acme,");
    await page.getByLabel("Parallel lanes").fill("4");
    await page.getByRole("button", { name: "Save defaults" }).click();
    await expect.poll(() => page.getByText("Settings saved").count()).toBe(1);
    expect((await fakeSavedSettings(page)).config).toMatchObject({
      letter_salutation: "Dear Hiring Team at Acme,",
      lanes: 4,
    });

    // A new window of the same web view (same local storage, so still signed in) over the
    // settings.json the first one saved, as the program reads the file after a restart.
    const saved = await fakeSavedSettings(page);
    const again = await context.newPage();
    await addFakeHost(again, { storeFiles: { "settings.json": saved } });
    await again.goto(`${baseUrl()}/settings`);
    await page.close();
    await expect
      .poll(() => again.getByLabel("Salutation").inputValue())
      .toBe("Dear Hiring Team at Acme,");
    expect(await again.getByLabel("Parallel lanes").inputValue()).toBe("4");
    await context.close();
  });

  it("an update is offered, downloads with progress, installs and restarts", async () => {
    const page = await openPage(browser(), "/signin");
    await page.evaluate(() => {
      const host = window.__pelbrookFakeHost!;
      host.handle("plugin:updater|check", () => ({
        version: "9.9.0",
        currentVersion: "0.1.0",
        date: null,
        body: "Faster runs.",
        rawJson: {},
        rid: 7,
      }));
      host.handle("plugin:updater|download_and_install", (payload) => {
        const channel = `updater://progress/${(payload as { onEvent: string }).onEvent}`;
        host.emit(channel, { event: "Started", data: { contentLength: 1000 } });
        host.emit(channel, { event: "Progress", data: { chunkLength: 400 } });
        return new Promise((done) => {
          (window as unknown as { finishInstall: () => void }).finishInstall = () => {
            host.emit(channel, { event: "Progress", data: { chunkLength: 600 } });
            host.emit(channel, { event: "Finished" });
            done(null);
          };
        });
      });
    });
    await signIn(page, "jordan.lee@pelbrook.test");
    const prompt = page.getByRole("dialog", { name: "Update available" });
    await expect.poll(() => prompt.count(), { timeout: 15_000 }).toBe(1);
    expect(await prompt.textContent()).toContain("Faster runs.");
    await prompt.getByRole("button", { name: "Install and restart" }).click();
    const bar = prompt.getByRole("progressbar", { name: "Update download progress" });
    await expect.poll(() => bar.getAttribute("aria-valuenow")).toBe("40");
    expect(await prompt.getByRole("button").count()).toBe(0);
    await settled(page);
    await page.screenshot({ path: screenshotPath("update-downloading") });

    await page.evaluate(() => (window as unknown as { finishInstall: () => void }).finishInstall());
    await expect.poll(() => fakeHostCalls(page, "plugin:process|restart")).toHaveLength(1);
    expect(await prompt.textContent()).toContain("Installing update…");
    await page.close();
  });
});
