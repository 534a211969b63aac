// The lane runner's notices as toasts while the queue page is mounted, and at mount the stop
// it missed while it was not shown; every employer-limit notice also reloads the limits.

import { useEffect, useRef, useState } from "react";
import { useToast } from "../../shell/kit";
import { onLaneNotice } from "../../engine/laneRunner";
import type { LaneNotice } from "../../engine/laneRunnerTypes";
import { noticeToasts, type NoticeContext } from "./queueNotices";
import { stopMemory, type StopMemory } from "./stopMemory";

export function useQueueNotices(
  context: Omit<NoticeContext, "shown">,
  subscribe: (listener: (notice: LaneNotice) => void) => () => void = onLaneNotice,
  memory: StopMemory = stopMemory,
): number {
  const toast = useToast();
  const [limitsReload, setLimitsReload] = useState(0);
  const shown = useRef(new Set<string>());
  const latest = useRef(context);
  latest.current = context;

  useEffect(() => {
    const show = (notice: LaneNotice) => {
      const toasts = noticeToasts(notice, { ...latest.current, shown: shown.current });
      for (const item of toasts) toast.push(item);
    };
    const missed = memory.attach();
    if (missed) show(missed);
    const stop = subscribe((notice) => {
      if (notice.type === "employer-limit") setLimitsReload((n) => n + 1);
      show(notice);
    });
    return () => {
      stop();
      memory.detach();
    };
  }, [subscribe, toast, memory]);
  return limitsReload;
}
