import { afterAll, beforeAll, expect, it } from "vitest";
import type { Browser } from "playwright-core";
import { baseUrl, launchBrowser, screenshotPath } from "./browser";
import { addFakeHost, fakeHostCalls } from "./fakeHostInit";

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

it("the built page starts and shows the data folder the host reports", async () => {
  const page = await browser.newPage();
  await addFakeHost(page, { dataDir: "/home/tester/.local/share/com.pelbrook.desktop" });
  await page.goto(`${baseUrl()}/`);
  await expect
    .poll(() => page.getByTestId("data-dir").textContent())
    .toBe("Data folder: /home/tester/.local/share/com.pelbrook.desktop");
  expect(await fakeHostCalls(page, "app_data_dir")).toEqual([{}]);
  await page.screenshot({ path: screenshotPath("start-page") });
});

it("loads the bundled fonts from the page's own files", async () => {
  const page = await browser.newPage();
  const fontRequests: string[] = [];
  page.on("request", (request) => {
    if (request.resourceType() === "font") fontRequests.push(request.url());
  });
  await addFakeHost(page);
  await page.goto(`${baseUrl()}/`);
  await page.evaluate(() => document.fonts.ready);
  const loadedFamilies = await page.evaluate(() =>
    [...document.fonts].filter((face) => face.status === "loaded").map((face) => face.family),
  );
  expect(loadedFamilies.some((family) => family.includes("Inter"))).toBe(true);
  expect(fontRequests.length).toBeGreaterThan(0);
  expect(fontRequests.every((url) => url.startsWith(`${baseUrl()}/assets/`))).toBe(true);
});
