// Bundles the worker into one plain-JavaScript file that `node` runs without
// any node_modules: the layout the installed program starts from.
import { build } from "esbuild";
import { fileURLToPath } from "node:url";

export const ENTRY = fileURLToPath(new URL("../src/desktop-bridge.ts", import.meta.url));
export const BUNDLED_OUTFILE = fileURLToPath(
  new URL("../../worker-runtime/worker/dist/desktop-bridge.js", import.meta.url),
);

export async function bundleWorker(outfile: string): Promise<void> {
  await build({
    entryPoints: [ENTRY],
    outfile,
    bundle: true,
    platform: "node",
    target: "node20",
    // CommonJS, so the file runs as it is with no package.json beside it.
    format: "cjs",
    sourcemap: false,
    legalComments: "none",
    logLevel: "warning",
  });
}
