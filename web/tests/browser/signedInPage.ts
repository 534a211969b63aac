// Opening the built page with the host faked, signing in as a demo account and waiting for it.
import type { Browser, Page } from "playwright-core";
import { expect } from "vitest";
import { baseUrl } from "./browser";
import { addFakeHost } from "./fakeHostInit";
import type { FakeHostOptions } from "../../src/host/testing/hostFake";
import { demoAccount, localServices } from "./services";

export async function openPage(
  browser: Browser,
  path: string,
  options: FakeHostOptions = {},
  appearance?: "light" | "dark",
): Promise<Page> {
  // A context of its own (axe's runner needs one), closed with the page.
  const context = await browser.newContext({ viewport: { width: 1280, height: 820 } });
  const page = await context.newPage();
  page.on("close", () => void context.close());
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

/** The account's user id, from a sign-in of its own against the backend stand-in. */
export async function userIdOf(email: string): Promise<string> {
  const { backend } = localServices();
  const response = await fetch(`${backend.url}/auth/v1/token?grant_type=password`, {
    method: "POST",
    headers: { apikey: backend.anonKey, "content-type": "application/json" },
    body: JSON.stringify({ email, password: demoAccount(email).password }),
  });
  return ((await response.json()) as { user: { id: string } }).user.id;
}

/**
 * A settings file on which this device has closed the walkthrough already: it neither opens nor
 * is marked seen on the backend, where the sign-in spec expects a candidate's first start.
 * Specs that sign a direct candidate in for anything else start from it.
 */
export async function tourClosedFiles(email: string) {
  return {
    "settings.json": {
      [`first_run_tour:${await userIdOf(email)}`]: {
        version: 1,
        closedAt: new Date().toISOString(),
        how: "skipped",
      },
    },
  };
}
