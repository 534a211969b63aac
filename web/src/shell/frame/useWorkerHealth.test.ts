import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import type { WorkerHealth } from "../../engine/bridgeTypes";
import { HEALTH_POLL_MS, useWorkerHealth } from "./useWorkerHealth";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function controlledWorker() {
  const pending: Array<{ resolve: (h: WorkerHealth) => void; reject: (e: unknown) => void }> = [];
  const ask = vi.fn(
    () => new Promise<WorkerHealth>((resolve, reject) => pending.push({ resolve, reject })),
  );
  return { ask, pending };
}

it("reads checking, then the answer, then changes only at the next poll", async () => {
  const { ask, pending } = controlledWorker();
  const { result } = renderHook(() => useWorkerHealth(ask));
  expect(result.current).toEqual({ state: "checking" });
  await act(async () => pending[0]!.resolve({ status: "ok", version: "1" }));
  expect(result.current).toEqual({ state: "ready" });

  await act(() => vi.advanceTimersByTimeAsync(HEALTH_POLL_MS));
  expect(ask).toHaveBeenCalledTimes(2);
  await act(async () => pending[1]!.reject("bridge exited (1); the next request restarts it"));
  expect(result.current).toEqual({
    state: "down",
    message: "bridge exited (1); the next request restarts it",
  });

  await act(() => vi.advanceTimersByTimeAsync(HEALTH_POLL_MS));
  await act(async () => pending[2]!.resolve({ status: "degraded", version: "1" }));
  // A worker that answers but is not ready keeps the last failure's message for the tooltip.
  expect(result.current).toEqual({
    state: "down",
    message: "bridge exited (1); the next request restarts it",
  });
});

it("a worker that is never ok and never failed has no message", async () => {
  const { ask, pending } = controlledWorker();
  const { result } = renderHook(() => useWorkerHealth(ask));
  await act(async () => pending[0]!.resolve({ status: "starting", version: "1" }));
  expect(result.current).toEqual({ state: "down", message: null });
});

it("sends no new poll while the last one is unanswered, and drops answers after unmount", async () => {
  const { ask, pending } = controlledWorker();
  const { result, unmount } = renderHook(() => useWorkerHealth(ask));
  await act(() => vi.advanceTimersByTimeAsync(HEALTH_POLL_MS * 3));
  expect(ask).toHaveBeenCalledTimes(1);
  await act(async () => pending[0]!.resolve({ status: "ok", version: "1" }));
  await act(() => vi.advanceTimersByTimeAsync(HEALTH_POLL_MS));
  expect(ask).toHaveBeenCalledTimes(2);

  unmount();
  await act(async () => pending[1]!.reject("late"));
  expect(result.current).toEqual({ state: "ready" });
  await act(() => vi.advanceTimersByTimeAsync(HEALTH_POLL_MS * 2));
  expect(ask).toHaveBeenCalledTimes(2);
});
