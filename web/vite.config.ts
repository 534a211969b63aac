import { loadEnv } from "vite";
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { resolveBuildSettings } from "./buildSettingDefaults.mjs";

// Addresses of the outside services are settings of the build (see buildSettingDefaults.mjs).

export default defineConfig(({ mode }) => {
  const env = loadEnv(mode, process.cwd(), "VITE_");
  const define = Object.fromEntries(
    Object.entries(resolveBuildSettings(env)).map(([name, value]) => [
      `import.meta.env.${name}`,
      JSON.stringify(value),
    ]),
  );
  return {
    base: "/",
    plugins: [react()],
    define,
    build: {
      outDir: "dist",
      emptyOutDir: true,
      // The host embeds every file of dist and serves it from app://localhost/: the start
      // script (the sign-in screen), the chunk of the signed-in frame that it loads when needed,
      // one style sheet, and every image and font as a file of its own.
      assetsInlineLimit: 0,
      cssCodeSplit: false,
      modulePreload: false,
    },
    test: {
      environment: "jsdom",
      include: [
        "src/**/*.test.{ts,tsx}",
        "tests/unit/**/*.test.{ts,tsx}",
        "tests/integration/**/*.test.{ts,tsx}",
      ],
      setupFiles: ["tests/unit/setup.ts"],
      // The first test of a file renders the whole page tree; on a loaded machine (CI, parallel
      // suites) that alone can pass the default 5 s without anything being wrong.
      testTimeout: 20_000,
      css: true,
    },
  };
});
