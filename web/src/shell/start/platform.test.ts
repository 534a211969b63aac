import { expect, it } from "vitest";
import { applyPlatform, platformOf } from "./platform";

it.each([
  ["Mozilla/5.0 (Macintosh; Intel Mac OS X 14_4) AppleWebKit/605.1.15", "macos"],
  ["Mozilla/5.0 (Mac OS X) AppleWebKit", "macos"],
  ["Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Edg/124", "windows"],
  ["Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15", null],
  ["Mozilla/5.0 (MacOS-ish; WindowsPhone)", null],
])("%s", (userAgent, platform) => {
  expect(platformOf(userAgent)).toBe(platform);
});

it("sets the root attribute, and removes it when the user agent cannot be read", () => {
  const root = document.createElement("html");
  applyPlatform(root, () => "Mozilla/5.0 (Windows NT 10.0)");
  expect(root.getAttribute("data-platform")).toBe("windows");
  applyPlatform(root, () => {
    throw new Error("no navigator");
  });
  expect(root.hasAttribute("data-platform")).toBe(false);
});
