import { defineConfig } from "vitest/config";

// Browser tests: Playwright drives the system's Chromium against the built page, which
// tests/browser/run.mjs serves. They run in Node, not in jsdom.
export default defineConfig({
  test: {
    environment: "node",
    include: ["tests/browser/**/*.spec.ts"],
    // One spec file at a time: they share one local backend (and its demo accounts' state), and
    // several browsers at once make a loaded machine miss the tests' short waits.
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // The browser test files share one backend: on a loaded machine a sign-in can
    // take longer than the one second expect.poll waits by default.
    expect: { poll: { timeout: 10_000 } },
  },
});
