import { describe, expect, it } from "vitest";
import { newLane, type LaneState } from "../../engine/laneTypes";
import { batchCostUsd, recentCostText } from "./runCosts";

const lane = (url: string, over: Partial<LaneState> = {}): LaneState => ({
  ...newLane({ laneId: 0, url, candidateId: "c1", startedAt: 0 }),
  ...over,
});

describe("cost figures", () => {
  it.each([
    [
      "only local runs",
      [lane("a", { cost: 0.1 }), lane("b", { result: { cost_usd: 0.25 } })],
      "$0.3500 total",
    ],
    [
      "local and cloud runs",
      [lane("a", { cost: 0.1 }), lane("c", { source: "cloud" })],
      "$0.1000 on this computer",
    ],
    ["only cloud runs", [lane("c", { source: "cloud" }), lane("d", { source: "cloud" })], null],
  ])("Recent with %s", (_, runs, text) => {
    expect(recentCostText(runs as LaneState[])).toBe(text);
  });

  it("a batch's cost never goes down when a running lane crashes", () => {
    const running = lane("x", { cost: 0.06 });
    const done = [{ cost_usd: 0.3 }, { cost_usd: 0.32 }];
    const before = batchCostUsd({ done, failed: [] }, [running], []);
    const crashed = { ...running, status: "crashed" as const };
    const after = batchCostUsd(
      { done, failed: [{ url: "x", error: "bridge exited" }] },
      [],
      [crashed, lane("x", { cost: 9 }), lane("y", { cost: 5 })],
    );
    expect(before).toBeCloseTo(0.68);
    expect(after).toBeCloseTo(0.68);
  });
});
