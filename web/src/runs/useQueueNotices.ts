// The lane runner's notices as toasts while the queue page is mounted; every employer-limit
// notice also reloads the employer limits.

import { useEffect, useRef, useState } from "react";
import { useToast } from "../shell/kit";
import { onLaneNotice } from "./laneRunner";
import type { LaneNotice } from "./laneRunnerTypes";
import { noticeToasts, type NoticeContext } from "./queueNotices";

export function useQueueNotices(
  context: Omit<NoticeContext, "shown">,
  subscribe: (listener: (notice: LaneNotice) => void) => () => void = onLaneNotice,
): number {
  const toast = useToast();
  const [limitsReload, setLimitsReload] = useState(0);
  const shown = useRef(new Set<string>());
  const latest = useRef(context);
  latest.current = context;

  useEffect(
    () =>
      subscribe((notice) => {
        if (notice.type === "employer-limit") setLimitsReload((n) => n + 1);
        const toasts = noticeToasts(notice, { ...latest.current, shown: shown.current });
        for (const item of toasts) toast.push(item);
      }),
    [subscribe, toast],
  );
  return limitsReload;
}
