import { BUNDLED_OUTFILE, bundleWorker } from "./bundle";

await bundleWorker(BUNDLED_OUTFILE);
console.log(`bundled the worker to ${BUNDLED_OUTFILE}`);
