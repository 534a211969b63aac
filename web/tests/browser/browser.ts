// Headless Chromium from the system's package (no browser is downloaded), and where the
// browser tests find the served pages and keep their screenshots.
import { mkdirSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { chromium, type Browser } from "playwright-core";
import { afterAll, beforeAll } from "vitest";

export const CHROMIUM_PATH = "/usr/bin/chromium";
export const CHROMIUM_ARGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
  "--disable-quic",
];

export function launchBrowser(): Promise<Browser> {
  return chromium.launch({ executablePath: CHROMIUM_PATH, args: CHROMIUM_ARGS });
}

/**
 * One browser for the spec file's tests: launched before the first and closed after the last.
 * Answers a getter, as the browser exists only once the hook has run.
 */
export function useBrowser(): () => Browser {
  let browser: Browser | undefined;
  beforeAll(async () => {
    browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser?.close();
  });
  return () => {
    if (!browser) throw new Error("the browser is not launched yet");
    return browser;
  };
}

/** Origin of the static server that tests/browser/run.mjs starts (web/dist at "/"). */
export function baseUrl(): string {
  const url = process.env.PELBROOK_TEST_BASE_URL;
  if (!url)
    throw new Error(
      "PELBROOK_TEST_BASE_URL is not set: run the browser tests with npm run test:browser",
    );
  return url;
}

export function screenshotPath(name: string): string {
  const dir = fileURLToPath(new URL("../../test-output/", import.meta.url));
  mkdirSync(dir, { recursive: true });
  return `${dir}${name}.png`;
}
