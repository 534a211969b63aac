import { describe, expect, it, vi } from "vitest";
import { coalescedRefresher } from "./coalescedRefresher";

function controlledRuns() {
  const runs: Array<{ resolve: (value: number) => void; reject: (error: unknown) => void }> = [];
  const run = vi.fn(
    () =>
      new Promise<number>((resolve, reject) => {
        runs.push({ resolve, reject });
      }),
  );
  return { run, runs };
}

const flush = () => new Promise((done) => setTimeout(done, 0));

describe("coalesced book refreshes", () => {
  it("a change during a run causes exactly one more run after it", async () => {
    const { run, runs } = controlledRuns();
    const trigger = coalescedRefresher(run, 5_000, () => 0);
    const first = trigger("change");
    const joined = trigger("change");
    void trigger("change");
    expect(run).toHaveBeenCalledTimes(1);
    runs[0]!.resolve(1);
    expect(await first).toBe(1);
    expect(await joined).toBe(1);
    await flush();
    expect(run).toHaveBeenCalledTimes(2);
    runs[1]!.resolve(2);
    await flush();
    expect(run).toHaveBeenCalledTimes(2);
  });

  it("a failed run still lets the marked one follow", async () => {
    const { run, runs } = controlledRuns();
    const trigger = coalescedRefresher(run, 5_000, () => 0);
    trigger("change").catch(() => undefined);
    void trigger("change");
    runs[0]!.reject(new Error("offline"));
    await flush();
    expect(run).toHaveBeenCalledTimes(2);
  });

  it("heartbeats and returns within 5 seconds of the last start cause no run", async () => {
    const { run, runs } = controlledRuns();
    let now = 10_000;
    const trigger = coalescedRefresher(run, 5_000, () => now);
    void trigger("change");
    runs[0]!.resolve(1);
    await flush();
    now = 14_999;
    expect(await trigger("heartbeat")).toBeUndefined();
    expect(await trigger("return")).toBeUndefined();
    expect(run).toHaveBeenCalledTimes(1);
    // A heartbeat during a run joins it but asks for nothing more.
    now = 15_000;
    void trigger("heartbeat");
    void trigger("return");
    expect(run).toHaveBeenCalledTimes(2);
    runs[1]!.resolve(2);
    await flush();
    expect(run).toHaveBeenCalledTimes(2);
  });
});
