import { defineConfig } from "vitest/config";

// Browser tests: Playwright drives the system's Chromium against the built page, which
// tests/browser/run.mjs serves. They run in Node, not in jsdom.
export default defineConfig({
  test: {
    environment: "node",
    include: ["tests/browser/**/*.spec.ts"],
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
