// The motion library is loaded only once the first frame after the screen's render is painted.
import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";

afterEach(() => vi.unstubAllGlobals());

it("begins loading after the next painted frame, then hands the library to every user", async () => {
  vi.resetModules(); // the test setup has loaded it already; start from a fresh start script
  const frames: FrameRequestCallback[] = [];
  vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => frames.push(callback));
  const { useMotion } = await import("./lateMotion");
  const first = renderHook(() => useMotion());
  expect(first.result.current).toBeUndefined();
  await new Promise((resolve) => setTimeout(resolve, 50));
  expect(first.result.current).toBeUndefined();
  expect(frames).toHaveLength(1);

  act(() => frames.shift()!(performance.now()));
  await waitFor(() => expect(first.result.current?.AnimatePresence).toBeTypeOf("function"));
  expect(first.result.current?.motion.div).toBeDefined();
  // A later user gets it at once, without waiting for another frame.
  const later = renderHook(() => useMotion());
  expect(later.result.current).toBe(first.result.current);
});
