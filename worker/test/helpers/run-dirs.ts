import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after } from "node:test";

const root = mkdtempSync(join(tmpdir(), "pelbrook-standin-"));
after(() => rmSync(root, { recursive: true, force: true }));

let counter = 0;

/** A fresh run folder path (not yet created) under a temporary root removed after the tests. */
export function newRunDir(): string {
  counter += 1;
  return join(root, "runs", `apply_2026-01-02T03-04-05-678Z_run${counter}`);
}

export function applyParams(url: string, extra: Record<string, unknown> = {}): Record<string, unknown> {
  counter += 1;
  return {
    client_run_id: `0a1b2c3d-0000-4000-8000-${String(counter).padStart(12, "0")}`,
    url,
    run_dir: newRunDir(),
    accepts_deferred: true,
    dry_run: false,
    ...extra,
  };
}
