import { renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { useBridgeDownClearing } from "./useLaneRunner";

function runner(bridgeDown: boolean) {
  const state = { bridgeDown };
  return {
    getState: () => state as never,
    clearBridgeDown: vi.fn(() => void (state.bridgeDown = false)),
  };
}

describe("the crash banner", () => {
  it("goes when the worker answers again, and only then", () => {
    const down = runner(true);
    const { rerender } = renderHook(({ health }) => useBridgeDownClearing(health, down), {
      initialProps: { health: { state: "down" } },
    });
    rerender({ health: { state: "checking" } });
    expect(down.clearBridgeDown).not.toHaveBeenCalled();
    rerender({ health: { state: "ready" } });
    expect(down.clearBridgeDown).toHaveBeenCalledOnce();
    rerender({ health: { state: "ready" } });
    expect(down.clearBridgeDown).toHaveBeenCalledOnce();
  });
});
