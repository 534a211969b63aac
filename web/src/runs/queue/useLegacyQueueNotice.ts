// Tells the user once per app run how many postings the legacy shared queues held when they
// were cleared, after the active candidate is settled.

import { useEffect } from "react";
import { useToast } from "../../shell/kit";
import { takeLegacyQueueCount } from "./applyQueue";

export function legacyQueueNoticeBody(count: number): string {
  return `${count} queued jobs from the shared queue were cleared; queue them again from Matches.`;
}

export function useLegacyQueueNotice(reconciled: boolean, take = takeLegacyQueueCount): void {
  const toast = useToast();
  useEffect(() => {
    if (!reconciled) return;
    let live = true;
    void take().then((count) => {
      if (live && count !== undefined)
        toast.info("Queues are now per candidate.", legacyQueueNoticeBody(count));
    });
    return () => {
      live = false;
    };
  }, [reconciled, take, toast]);
}
