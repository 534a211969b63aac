import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { RunRow } from "./runRow";
import { logCrash, logRun, type RunSyncDeps } from "./runSync";
import type { RunSyncOutbox } from "./runSyncOutbox";
import type { RunRowWriteResult } from "./writeRunRow";

const args = {
  client_run_id: "7d9f6c1e-2b3a-4c5d-8e9f-0a1b2c3d4e5f",
  url: "https://jobs.ashbyhq.com/acme/1",
  profile_user_id: "11111111-2222-4333-8444-555555555555",
};
const selection = { ids: ["p1"], names: ["Transit"], scores: [1], reasons: [[]] };

let queued: RunRow[];
let written: RunRow[];
let deps: RunSyncDeps;
const withWrite = (
  answer: RunRowWriteResult,
  projects: () => Promise<unknown> = async () => [],
) => {
  const outbox: RunSyncOutbox = {
    enqueue: vi.fn(async (row: RunRow) => void queued.push(row)),
    flush: vi.fn(async () => {}),
  };
  deps = {
    outbox,
    write: vi.fn(async (row: RunRow) => {
      written.push(row);
      return answer;
    }),
    readProfileProjects: vi.fn(projects),
    now: () => 0,
  };
};

beforeEach(() => {
  queued = [];
  written = [];
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("logRun and logCrash", () => {
  it("answer true when the direct write stored the row, and queue nothing", async () => {
    withWrite("stored");
    expect(await logRun(args, { result_code: "APPLIED" }, null, {}, null, deps)).toBe(true);
    expect(queued).toEqual([]);
  });

  it.each(["failed", "rejected"] as const)(
    "a %s direct write puts the row in the outbox and answers false",
    async (answer) => {
      withWrite(answer);
      expect(await logCrash(args, null, null, deps)).toBe(false);
      expect(queued).toEqual(written);
      expect(queued[0]).toMatchObject({ outcome: "crashed", run_id: args.client_run_id });
    },
  );

  it("writes nothing for a run without a candidate", async () => {
    withWrite("stored");
    const noCandidate = { ...args, profile_user_id: "" };
    expect(await logRun(noCandidate, { result_code: "APPLIED" }, null, {}, null, deps)).toBe(false);
    expect(await logCrash(noCandidate, null, null, deps)).toBe(false);
    expect(written).toEqual([]);
  });

  it("answers false and logs when the outbox cannot save the row", async () => {
    withWrite("failed");
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    deps.outbox.enqueue = async () => {
      throw "store unavailable";
    };
    expect(await logRun(args, { result_code: "APPLIED" }, null, {}, null, deps)).toBe(false);
    expect(errors).toHaveBeenCalledWith(
      "[application_runs] could not persist unsynced row:",
      "store unavailable",
    );
  });

  it("looks project links up in the profile when the selection carried none", async () => {
    withWrite("stored", async () => [
      { id: "p1", url: "https://github.com/x/transit" },
      { id: "p9", url: "https://elsewhere" },
    ]);
    await logRun(args, { result_code: "APPLIED" }, null, { projects: selection }, null, deps);
    expect(deps.readProfileProjects).toHaveBeenCalledWith(args.profile_user_id);
    expect(written[0]?.resume_projects).toEqual([
      { id: "p1", name: "Transit", url: "https://github.com/x/transit", score: 1, reasons: [] },
    ]);
  });

  it("still writes the row when the project lookup outlasts 3 s", async () => {
    vi.useFakeTimers();
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    withWrite("stored", () => new Promise(() => {}));
    const logged = logRun(
      args,
      { result_code: "APPLIED" },
      null,
      { projects: selection },
      null,
      deps,
    );
    await vi.advanceTimersByTimeAsync(3_000);
    expect(await logged).toBe(true);
    expect(warn).toHaveBeenCalledWith("[application_runs] project url lookup timed out");
    expect(written[0]?.resume_projects?.[0]?.url).toBeNull();
  });
});
