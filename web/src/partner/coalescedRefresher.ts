// Live notifications about the book never run two reads at once: one runs, at most one more
// waits for it, and heartbeats or returns shortly after a read started cause none.

import type { LiveReason } from "../shell/useLiveTable";

export const REFRESH_WINDOW_MS = 5_000;

export function coalescedRefresher<T>(
  run: () => Promise<T>,
  windowMs: number = REFRESH_WINDOW_MS,
  now: () => number = Date.now,
): (reason: LiveReason) => Promise<T | undefined> {
  let inFlight: Promise<T> | null = null;
  let followUp = false;
  let lastStart = -Infinity;

  const start = (): Promise<T> => {
    lastStart = now();
    const current = run();
    inFlight = current;
    const settle = () => {
      if (inFlight !== current) return;
      inFlight = null;
      if (followUp) {
        followUp = false;
        void start().catch(() => undefined);
      }
    };
    current.then(settle, settle);
    return current;
  };

  return (reason) => {
    if (inFlight) {
      if (reason === "change") followUp = true;
      return inFlight;
    }
    if (reason !== "change" && now() - lastStart < windowMs) return Promise.resolve(undefined);
    return start();
  };
}
