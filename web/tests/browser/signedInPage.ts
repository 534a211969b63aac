// Opening the built page with the host faked, signing in as a demo account and waiting for it.
import type { Browser, BrowserContextOptions, Page } from "playwright-core";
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
  window: BrowserContextOptions = {},
): Promise<Page> {
  // A context of its own (axe's runner needs one), closed with the page.
  const context = await browser.newContext({ viewport: { width: 1280, height: 820 }, ...window });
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

export interface SignInAsOptions {
  appearance?: "light" | "dark";
  /** The window's size and scale, where the default 1280×820 does not serve. */
  window?: BrowserContextOptions;
  /** What the device's settings.json holds besides the walkthrough's record. */
  settings?: Record<string, unknown>;
  /** Whether a walkthrough that shows anyway is skipped (the default). */
  skipTour?: boolean;
}

/**
 * A page of its own, signed in as the demo account from the sign-in screen: it has reached "/"
 * in the signed-in frame. The device closed the walkthrough before, so it neither opens nor is
 * marked seen on the shared backend.
 */
export async function signInAs(
  browser: Browser,
  email: string,
  { appearance, window, settings = {}, skipTour = true }: SignInAsOptions = {},
): Promise<Page> {
  const tour = (await tourClosedFiles(email))["settings.json"];
  const storeFiles = { "settings.json": { ...tour, ...settings } };
  const page = await openPage(browser, "/signin", { storeFiles }, appearance, window);
  await signIn(page, email);
  await expect.poll(() => pathOf(page)).toBe("/");
  if (skipTour) await skipTourIfShown(page);
  return page;
}

/** Opens a page from the frame's navigation and waits for its path. */
export async function openTab(page: Page, name: string, path: string) {
  await page.getByRole("navigation", { name: "Pages" }).getByRole("button", { name }).click();
  await expect.poll(() => pathOf(page)).toBe(path);
}

/** A password sign-in of the account of its own against the backend stand-in: its token and user. */
export async function backendSignIn(
  email: string,
): Promise<{ access_token: string; user: { id: string } }> {
  const { backend } = localServices();
  const response = await fetch(`${backend.url}/auth/v1/token?grant_type=password`, {
    method: "POST",
    headers: { apikey: backend.anonKey, "content-type": "application/json" },
    body: JSON.stringify({ email, password: demoAccount(email).password }),
  });
  if (!response.ok) throw new Error(`the backend refused ${email}: ${response.status}`);
  return response.json() as Promise<{ access_token: string; user: { id: string } }>;
}

/** The account's user id, from a sign-in of its own against the backend stand-in. */
export const userIdOf = async (email: string) => (await backendSignIn(email)).user.id;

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
