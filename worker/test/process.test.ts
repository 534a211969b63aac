// The worker as the host starts it: a real process on real pipes.
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import { bundleWorker } from "../scripts/bundle";
import { applyParams } from "./helpers/run-dirs";
import { startWorkerProcess } from "./helpers/worker-process";

const WORKER_DIR = fileURLToPath(new URL("..", import.meta.url));
const scratch = mkdtempSync(join(tmpdir(), "pelbrook-standin-process-"));
after(() => rmSync(scratch, { recursive: true, force: true }));

// What the host adds in its development-checkout launch mode.
const devWorker = (env: Record<string, string> = {}) =>
  startWorkerProcess("npx", ["tsx", "--no-cache", join(WORKER_DIR, "src/desktop-bridge.ts")], {
    cwd: WORKER_DIR,
    env: { ...process.env, BRIDGE_MODE: "1", PELBROOK_STANDIN_DELAY_MS: "0", ...env },
  });

describe("worker process", () => {
  it("starts with the host's development command, serves requests and exits 0 when stdin closes", async () => {
    const worker = devWorker();
    const health = await worker.request("health");
    assert.equal((health.result as { status: string }).status, "ok");
    assert.equal((health.result as { cwd: string }).cwd.replace(/\/$/, ""), WORKER_DIR.replace(/\/$/, ""));
    worker.send("apply", applyParams("https://jobs.example.com/hang"));
    worker.closeStdin();
    assert.deepEqual(await worker.exited, { code: 0, signal: null });
    assert.match(worker.stderr(), /standard input closed/);
  });

  it("dies mid-run on a crash link with a fatal last stderr line and the status of an aborted Node", async () => {
    const worker = devWorker();
    const id = worker.send("apply", applyParams("https://jobs.example.com/acme/crash"));
    assert.deepEqual(await worker.exited, { code: 134, signal: null });
    const lastLine = worker.stderr().trimEnd().split("\n").at(-1)!;
    assert.match(lastLine, /^FATAL ERROR: .*Allocation failed/);
    assert.ok(worker.frames.some((f) => f.event === "run_started"), "the run had started");
    assert.ok(!worker.frames.some((f) => f.kind !== "event" && f.id === id), "the apply was never answered");
  });

  it("bundles into one file that node runs on its own, as in the installed layout", async () => {
    const outfile = join(scratch, "worker-runtime/worker/dist/desktop-bridge.js");
    await bundleWorker(outfile);
    const dataDir = join(scratch, "data");
    const worker = startWorkerProcess(process.execPath, [outfile], {
      cwd: scratch,
      env: {
        PATH: `/opt/pelbrook:${process.env.PATH ?? ""}`,
        BRIDGE_MODE: "1",
        NODE_ENV: "production",
        CHROME_CHANNEL: "chrome",
        PELBROOK_STANDIN_DELAY_MS: "0",
      },
    });
    const health = (await worker.request("health")).result as { env: Record<string, string> };
    assert.deepEqual(health.env, {
      bridge_mode: "1",
      node_env: "production",
      chrome_channel: "chrome",
      path_head: "/opt/pelbrook",
    });
    const params = applyParams("https://boards.greenhouse.io/acme/jobs/1", { run_dir: join(dataDir, "runs/apply_x_0a1b2c3d") });
    const reply = await worker.request("apply", params);
    assert.equal((reply.result as { result_code: string }).result_code, "APPLIED");
    assert.ok(readFileSync(join(params.run_dir as string, "resume-tailoring/tailored-resume.pdf")).subarray(0, 5).equals(Buffer.from("%PDF-")));
    assert.ok(existsSync(join(params.run_dir as string, "result.json")));
    worker.closeStdin();
    assert.equal((await worker.exited).code, 0);
  });
});
