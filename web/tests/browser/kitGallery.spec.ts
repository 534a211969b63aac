import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { baseUrl, screenshotPath, useBrowser } from "./browser";

const browser = useBrowser();

async function openGallery(
  options: { theme?: string; colorScheme?: "light" | "dark"; reducedMotion?: boolean } = {},
) {
  const page = await browser().newPage({ viewport: { width: 1200, height: 900 } });
  await page.emulateMedia({
    colorScheme: options.colorScheme ?? "light",
    reducedMotion: options.reducedMotion ? "reduce" : "no-preference",
  });
  await page.goto(`${baseUrl()}/gallery/${options.theme ? `?theme=${options.theme}` : ""}`);
  await page.getByText("Form controls").waitFor();
  await page.evaluate(() => document.fonts.ready);
  return page;
}

/** A colour token as the browser resolves it, e.g. "rgb(255, 255, 255)". */
const token = (page: Page, name: string) =>
  page.evaluate((n) => {
    const probe = document.createElement("i");
    probe.style.color = `var(${n})`;
    document.body.append(probe);
    const color = getComputedStyle(probe).color;
    probe.remove();
    return color;
  }, name);

const rgb = (hex: string) => {
  const [r, g, b] = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
  return `rgb(${r}, ${g}, ${b})`;
};

describe("kit gallery screenshots", () => {
  it.each(["light", "dark"])("draws every component in the %s theme", async (theme) => {
    const page = await openGallery({ theme });
    // Let the list reveal and the toast-free page settle before the picture.
    await page.waitForTimeout(700);
    await page.screenshot({ path: screenshotPath(`kit-gallery-${theme}`), fullPage: true });
    expect(await token(page, "--surface-card")).toBe(rgb(theme === "dark" ? "#121e33" : "#ffffff"));
    // The partner logo that fails to load falls back to the product's word mark.
    await expect.poll(() => page.locator(".brand-partner").count()).toBe(0);
    expect(await page.locator(".brand-word").count()).toBe(2);
  });

  it("shows an open modal, menu and toast", async () => {
    const page = await openGallery({ theme: "light" });
    await page.getByTestId("menu-trigger").click();
    await page.getByRole("button", { name: "Success toast" }).click();
    await page.screenshot({ path: screenshotPath("kit-menu-toast") });
    await page.getByRole("button", { name: "Open modal" }).click();
    await page.getByRole("dialog").waitFor();
    await page.screenshot({ path: screenshotPath("kit-modal") });
    expect(await page.evaluate(() => document.body.style.overflow)).toBe("hidden");
    await page.keyboard.press("Escape");
    await expect.poll(() => page.getByRole("dialog").count()).toBe(0);
    expect(await page.evaluate(() => document.body.style.overflow)).toBe("");
  });
});

describe("theme resolution", () => {
  it.each([
    ["system light, no choice", { colorScheme: "light" as const }, "#ffffff", "#097566"],
    ["system dark, no choice", { colorScheme: "dark" as const }, "#121e33", "#0ed0b9"],
    [
      "system dark, light chosen",
      { colorScheme: "dark" as const, theme: "light" },
      "#ffffff",
      "#097566",
    ],
    [
      "system light, dark chosen",
      { colorScheme: "light" as const, theme: "dark" },
      "#121e33",
      "#0ed0b9",
    ],
  ])("%s", async (_name, options, card, accent) => {
    const page = await openGallery(options);
    expect(await token(page, "--surface-card")).toBe(rgb(card));
    expect(await token(page, "--accent")).toBe(rgb(accent));
    expect(await token(page, "--accent-fill")).toBe(rgb("#09b19d"));
  });

  it("a partner's accent set on the root wins in both themes", async () => {
    const page = await openGallery({ theme: "light" });
    await page.evaluate(() => {
      const root = document.documentElement.style;
      root.setProperty("--partner-accent", "#aa2255");
      root.setProperty("--partner-accent-dark", "#ff88bb");
    });
    expect(await token(page, "--accent")).toBe(rgb("#aa2255"));
    expect(await token(page, "--focus-ring")).toBe(rgb("#aa2255"));
    await page.evaluate(() => document.documentElement.setAttribute("data-theme", "dark"));
    expect(await token(page, "--accent")).toBe(rgb("#ff88bb"));
  });

  it("reduced motion stops the shimmer and makes transitions instant", async () => {
    const page = await openGallery({ reducedMotion: true });
    const skeleton = await page.evaluate(() => {
      const style = getComputedStyle(document.querySelector(".skeleton")!);
      return { duration: style.animationDuration, count: style.animationIterationCount };
    });
    expect(skeleton).toEqual({ duration: "1e-05s", count: "1" });
    const buttonTransition = await page.evaluate(
      () => getComputedStyle(document.querySelector(".btn")!).transitionDuration,
    );
    expect(buttonTransition.split(", ").every((d) => d === "1e-05s")).toBe(true);
  });
});

describe("geometry", () => {
  it("on macOS the brand mark clears the window buttons in a narrow window", async () => {
    const page = await openGallery();
    await page.setViewportSize({ width: 800, height: 600 });
    const left = await page.evaluate(() => {
      document.documentElement.setAttribute("data-platform", "macos");
      const bar = document.createElement("div");
      bar.className = "shell-bar";
      bar.innerHTML = '<div class="shell-bar-inner"><div class="brand" id="probe">P</div></div>';
      document.body.prepend(bar);
      return document.getElementById("probe")!.getBoundingClientRect().left;
    });
    expect(left).toBe(78);
  });

  it("lays out controls at the sizes the kit relies on", async () => {
    const page = await openGallery();
    const sizes = await page.evaluate(() => {
      const height = (selector: string) =>
        document.querySelector(selector)!.getBoundingClientRect().height;
      const box = (selector: string) => {
        const r = document.querySelector(selector)!.getBoundingClientRect();
        return [r.width, r.height];
      };
      return {
        input: height("input.input"),
        button: height(".btn-md"),
        smallButton: height(".btn-sm"),
        switch: box(".switch"),
        pill: height(".pill-sm"),
        mediumPill: height(".pill-md"),
        badge: height(".badge:not(.badge-bare)"),
        chip: height(".chip:not(.chip-sm)"),
        meterTrack: height(".meter-track"),
        ringSmall: box(".ring"),
      };
    });
    expect(sizes).toEqual({
      input: 38,
      button: 38,
      smallButton: 30,
      switch: [38, 22],
      pill: 22,
      mediumPill: 26,
      badge: 24,
      chip: 28,
      meterTrack: 6,
      ringSmall: [36, 36],
    });
  });
});
