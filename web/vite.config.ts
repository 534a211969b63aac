import { loadEnv } from "vite";
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

// Addresses of the outside services are settings of the build. The defaults point at the
// local stand-ins (testkit/) so a plain build runs against them; a release build sets the
// VITE_ variables in its environment.
const buildSettingDefaults = {
  VITE_BACKEND_URL: "http://127.0.0.1:54321",
  // The backend vendor's publishable key form: "sb_publishable_" and 31 more characters.
  VITE_BACKEND_ANON_KEY: "sb_publishable_testkit_local_anon_key_00000000",
  VITE_SITE_ORIGIN: "http://127.0.0.1:54330",
  VITE_CLOUD_ORIGIN: "http://127.0.0.1:54340",
};

export default defineConfig(({ mode }) => {
  const env = loadEnv(mode, process.cwd(), "VITE_");
  const define = Object.fromEntries(
    Object.entries(buildSettingDefaults).map(([name, fallback]) => [
      `import.meta.env.${name}`,
      JSON.stringify(env[name] || fallback),
    ]),
  );
  return {
    base: "/",
    plugins: [react()],
    define,
    build: {
      outDir: "dist",
      emptyOutDir: true,
      // The host embeds every file of dist and serves it from app://localhost/: one script,
      // one style sheet, and every image and font as a file of its own.
      assetsInlineLimit: 0,
      cssCodeSplit: false,
      modulePreload: false,
      rolldownOptions: {
        output: { codeSplitting: false },
      },
    },
    test: {
      environment: "jsdom",
      include: [
        "src/**/*.test.{ts,tsx}",
        "tests/unit/**/*.test.{ts,tsx}",
        "tests/integration/**/*.test.{ts,tsx}",
      ],
      setupFiles: ["tests/unit/setup.ts"],
      css: true,
    },
  };
});
