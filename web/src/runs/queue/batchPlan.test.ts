import { describe, expect, it } from "vitest";
import { planBatch, type BatchPlanInput } from "./batchPlan";

const base: BatchPlanInput = {
  prefs: {},
  laneLimit: 8,
  stepperLanes: 3,
  readyCount: 4,
  showCosts: true,
  candidateUserId: "c1",
  candidateLabel: "Ann Lee",
};

describe("Apply to all", () => {
  it("starts a dry run at once, with the stored lane count clamped to the limit", () => {
    expect(planBatch({ ...base, prefs: { dry_run: true, lanes: 12 } })).toEqual({
      lanes: 8,
      confirm: null,
    });
  });

  it.each([
    ["costs shown", { max_cost_usd: 3.5 }, true, 3.5, 14],
    ["costs hidden, whatever is stored", { max_cost_usd: 3.5 }, false, 2, 8],
    ["no ceiling stored", {}, true, 2, 8],
    ["a negative ceiling stored", { max_cost_usd: -5 }, true, 2, 8],
    ["a ceiling of 0 stored", { max_cost_usd: 0 }, true, 2, 8],
  ])("asks first; %s", (_name, prefs, showCosts, maxPerRun, worstCaseUsd) => {
    expect(planBatch({ ...base, prefs, showCosts }).confirm).toMatchObject({
      count: 4,
      lanes: 3,
      maxPerRun,
      worstCaseUsd,
      background: false,
    });
  });

  it("uses the stepper's value when Preferences hold no lane count, and says when Chrome runs hidden", () => {
    const plan = planBatch({ ...base, stepperLanes: 5, prefs: { headless: true } });
    expect([plan.lanes, plan.confirm?.background]).toEqual([5, true]);
  });
});
