import { expect, it } from "vitest";
import { baseUrl, useBrowser } from "./browser";
import { addFakeHost } from "./fakeHostInit";

const browser = useBrowser();

it("loads the bundled fonts from the page's own files", async () => {
  const page = await browser().newPage();
  const fontRequests: string[] = [];
  page.on("request", (request) => {
    if (request.resourceType() === "font") fontRequests.push(request.url());
  });
  await addFakeHost(page);
  await page.goto(`${baseUrl()}/signin`);
  await page.locator(".signin-headline").waitFor();
  await page.evaluate(() => document.fonts.ready);
  const loadedFamilies = await page.evaluate(() =>
    [...document.fonts].filter((face) => face.status === "loaded").map((face) => face.family),
  );
  expect(loadedFamilies.some((family) => family.includes("Inter"))).toBe(true);
  expect(fontRequests.length).toBeGreaterThan(0);
  expect(fontRequests.every((url) => url.startsWith(`${baseUrl()}/assets/`))).toBe(true);
});
