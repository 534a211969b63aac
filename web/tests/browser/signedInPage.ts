// Opening the built page with the host faked, signing in as a demo account and waiting for it.
import type { Browser, Page } from "playwright-core";
import { expect } from "vitest";
import { baseUrl } from "./browser";
import { addFakeHost } from "./fakeHostInit";
import type { FakeHostOptions } from "../../src/shell/hostFake";
import { demoAccount } from "./services";

export async function openPage(
  browser: Browser,
  path: string,
  options: FakeHostOptions = {},
  appearance?: "light" | "dark",
): Promise<Page> {
  const page = await browser.newPage({ viewport: { width: 1280, height: 820 } });
  if (appearance) {
    await page.addInitScript(
      (value) => localStorage.setItem("pelbrook.appearance", value),
      appearance,
    );
  }
  await addFakeHost(page, options);
  await page.goto(`${baseUrl()}${path}`);
  return page;
}

export const pathOf = (page: Page) => new URL(page.url()).pathname;

/** Two animation frames, so what was just drawn is on screen. */
export const settled = (page: Page) =>
  page.evaluate(
    () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
  );

export async function signIn(page: Page, email: string, password = demoAccount(email).password) {
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(password);
  await page.getByRole("button", { name: "Continue" }).click();
}

export async function skipTourIfShown(page: Page) {
  const tour = page.locator(".tour-card");
  if (await tour.isVisible()) await tour.getByRole("button", { name: "Skip" }).click();
  await expect.poll(() => tour.count()).toBe(0);
}
