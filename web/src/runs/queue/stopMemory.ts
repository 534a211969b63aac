// The last reason a batch or run stopped while the queue page was not shown. The page shows it
// when it is shown again, in its own notice texts, and the "Applying to" tab carries a mark
// until then. One memory per page; it belongs to the signed-in account.

import { useSyncExternalStore } from "react";
import { onLaneNotice } from "../../engine/laneRunner";
import type { LaneNotice } from "../../engine/laneRunnerTypes";

/** Notices that mean the work stopped. */
export function isStopNotice(notice: LaneNotice): boolean {
  return (
    notice.type === "stop" ||
    notice.type === "bridge-crash" ||
    (notice.type === "skip" &&
      (notice.reason === "no-session" || notice.reason === "recruiter-mismatch"))
  );
}

export function createStopMemory(
  subscribe: (listener: (notice: LaneNotice) => void) => () => void,
) {
  let pagesShown = 0;
  let missed: LaneNotice | null = null;
  const listeners = new Set<() => void>();
  const tell = () => {
    for (const listener of [...listeners]) listener();
  };
  subscribe((notice) => {
    if (pagesShown > 0 || !isStopNotice(notice)) return;
    missed = notice;
    tell();
  });
  return {
    /** The queue page is shown: it takes the notices from now on, and the stop it missed. */
    attach(): LaneNotice | null {
      pagesShown += 1;
      const taken = missed;
      missed = null;
      if (taken) tell();
      return taken;
    },
    detach() {
      pagesShown = Math.max(0, pagesShown - 1);
    },
    unread: () => missed !== null,
    subscribe(listener: () => void) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    /** Drops what the signed-out account missed. */
    forget() {
      if (missed === null) return;
      missed = null;
      tell();
    },
  };
}

export type StopMemory = ReturnType<typeof createStopMemory>;

export const stopMemory: StopMemory = createStopMemory(onLaneNotice);

/** True while a stop waits to be read on the queue page. */
export function useUnreadStop(memory: StopMemory = stopMemory): boolean {
  return useSyncExternalStore(memory.subscribe, memory.unread);
}
