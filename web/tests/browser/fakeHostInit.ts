// Gives a Playwright page a fake desktop host: the same in-memory host that Vitest uses
// (src/host/testing/hostFake.ts), bundled into an init script that runs before the page's scripts.
//
//   await addFakeHost(page, { storeFiles: { "settings.json": { config: { lanes: 2 } } } });
//   await page.goto(url);
//   await page.evaluate(() => window.__pelbrookFakeHost!.emit("bridge_event", {...}));
//   const calls = await fakeHostCalls(page, "app_data_dir");

import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { build, type Rolldown } from "vite";
import type { FakeHostOptions } from "../../src/host/testing/hostFake";

const entry = fileURLToPath(new URL("./fakeHostEntry.ts", import.meta.url));
let bundle: Promise<string> | undefined;

function fakeHostScript(): Promise<string> {
  bundle ??= build({
    configFile: false,
    logLevel: "silent",
    build: {
      write: false,
      minify: false,
      lib: { entry, formats: ["iife"], name: "PelbrookFakeHost" },
    },
  }).then((result) => {
    const outputs = (Array.isArray(result) ? result : [result]) as Rolldown.RolldownOutput[];
    const chunk = outputs.flatMap((o) => o.output).find((o) => o.type === "chunk");
    if (!chunk || chunk.type !== "chunk") throw new Error("fake host bundle has no script");
    return chunk.code;
  });
  return bundle;
}

export async function addFakeHost(page: Page, options: FakeHostOptions = {}): Promise<void> {
  const script = await fakeHostScript();
  await page.addInitScript({
    content: `window.__pelbrookFakeHostOptions = ${JSON.stringify(options)};\n${script}`,
  });
}

/** Payloads of the commands of one kind that the page has sent to the fake host so far. */
export function fakeHostCalls(page: Page, cmd: string): Promise<unknown[]> {
  return page.evaluate((name) => window.__pelbrookFakeHost!.callsOf(name), cmd);
}

/** The fake host's saved settings.json, as a restart of the program would read it. */
export function fakeSavedSettings(page: Page): Promise<Record<string, unknown>> {
  return page.evaluate(() => window.__pelbrookFakeHost!.savedSettings());
}
