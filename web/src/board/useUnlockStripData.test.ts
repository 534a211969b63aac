import { act, renderHook, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { SupplyAnswer } from "../ats/atsSupply";
import type { BoardFences } from "./boardFences";
import { useUnlockStripData } from "./useUnlockStripData";

// The strip's reads, each answered by the test: the switch is on, the profile row exists, and
// the supply read waits until the test settles it.
const supplyReads: Array<(answer: SupplyAnswer) => void> = [];
vi.mock("../shell/runtimeConfig", () => ({
  runtimeConfig: { atsUnlocksEnabled: async () => true },
}));
vi.mock("../partner/candidateScope", () => ({
  scopeQuery: () => ({
    limit: () => ({ maybeSingle: async () => ({ data: { first_name: "Ada" }, error: null }) }),
  }),
}));
vi.mock("./selectRows", () => ({ selectRows: () => ({}) }));
vi.mock("../documents/usableResume", () => ({ findUsableResume: async () => null }));
vi.mock("../mailbox/mailbox", () => ({ readMailbox: async () => ({ status: "none" }) }));
vi.mock("../ats/atsSupply", () => ({
  readAtsSupply: () => new Promise<SupplyAnswer>((resolve) => supplyReads.push(resolve)),
}));

const fencesFor = (passed: string[]): BoardFences => ({
  eligibleForUsPersonRole: true,
  clearanceIneligible: false,
  passedJobIds: passed,
  onlyJobIds: null,
  workdayEnabled: true,
  manualApplyVisible: false,
  icimsCanary: false,
});
const answer: SupplyAnswer = { rows: [{ ats: "greenhouse", auto: true, n: 12 }], timedOut: false };

describe("the unlock strip's data", () => {
  beforeEach(() => {
    supplyReads.length = 0;
    vi.restoreAllMocks();
  });

  it.each([
    ["the board reloads", (passed: string[]) => ({ idle: false, fences: fencesFor(passed) })],
    ["the fences are rebuilt", (passed: string[]) => ({ idle: true, fences: fencesFor(passed) })],
  ])("moves to ready when %s while the supply read is in flight", async (_what, during) => {
    const scope = { userId: `u-${_what}`, enforcedBy: "session" as const };
    const { result, rerender } = renderHook(
      ({ idle, fences }) => useUnlockStripData(scope, fences, idle),
      { initialProps: { idle: true, fences: fencesFor([]) } },
    );
    await waitFor(() => expect(supplyReads).toHaveLength(1));
    expect(result.current.line.state).toBe("counting");
    // Long after the page opened, so no remembered strip stands in for this one.
    const later = Date.now() + 60_000;
    vi.spyOn(Date, "now").mockReturnValue(later);

    rerender(during([]));
    await act(async () => supplyReads[0]!(answer));
    rerender({ idle: true, fences: fencesFor([]) });

    await waitFor(() => expect(result.current.line.state).toBe("ready"));
    expect(result.current.line).toMatchObject({ supplyKnown: true, supply: answer });
    expect(supplyReads).toHaveLength(1);
  });

  it("drops an answer for a key that is no longer current, and settles the new one", async () => {
    const scope = { userId: "u-key", enforcedBy: "session" as const };
    const { result, rerender } = renderHook(
      ({ fences }) => useUnlockStripData(scope, fences, true),
      { initialProps: { fences: fencesFor([]) } },
    );
    await waitFor(() => expect(supplyReads).toHaveLength(1));
    rerender({ fences: fencesFor(["job-1"]) });
    await waitFor(() => expect(supplyReads).toHaveLength(2));
    await act(async () => supplyReads[0]!(answer));
    expect(result.current.line.state).toBe("counting");
    const second: SupplyAnswer = { rows: null, reason: "timed out", timedOut: true };
    await act(async () => supplyReads[1]!(second));
    expect(result.current.line).toMatchObject({ state: "ready", supplyKnown: false });
  });
});
