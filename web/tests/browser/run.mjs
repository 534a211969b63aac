// npm run test:browser: serves the built page (web/dist, built first when missing) and the
// test-only kit gallery, starts the local backend and website stand-ins, then runs the
// Playwright specs in tests/browser with Vitest.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { build } from "vite";
import { startLocalServices } from "./localServices.mjs";
import { startStaticServer } from "./staticServer.mjs";

const web = fileURLToPath(new URL("../../", import.meta.url));
const dist = `${web}dist`;
const galleryRoot = `${web}tests/browser/gallery`;
const galleryDist = `${web}.gallery-dist`;

if (!existsSync(`${dist}/index.html`)) {
  console.log("[test:browser] web/dist is missing; building it");
  await build({ root: web, configFile: `${web}vite.config.ts`, logLevel: "warn" });
}
const mounts = [];
if (existsSync(`${galleryRoot}/index.html`)) {
  await build({
    root: galleryRoot,
    configFile: `${web}vite.config.ts`,
    base: "/gallery/",
    logLevel: "warn",
    build: { outDir: galleryDist, emptyOutDir: true },
  });
  mounts.push(["/gallery/", galleryDist]);
}
mounts.push(["/", dist]);

const server = await startStaticServer(mounts);
// The sign-in and frame specs drive the page against the local backend and website.
const services = await startLocalServices();
console.log(
  `[test:browser] serving ${mounts.map(([p, d]) => `${p} -> ${d}`).join(", ")} at ${server.url}`,
);

const vitest = spawn(
  "npx",
  ["vitest", "run", "--config", "vitest.browser.config.ts", ...process.argv.slice(2)],
  {
    cwd: web,
    stdio: "inherit",
    env: {
      ...process.env,
      PELBROOK_TEST_BASE_URL: server.url,
      PELBROOK_TEST_SERVICES: JSON.stringify(services.info),
    },
  },
);
const code = await new Promise((resolve) =>
  vitest.on("exit", (exitCode, signal) => resolve(exitCode ?? (signal ? 1 : 0))),
);
await server.close();
await services.stop();
process.exit(code);
