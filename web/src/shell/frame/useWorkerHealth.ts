// The local worker's status in the shell bar: asked at mount and then every 12 seconds. A poll
// is skipped while the previous one is still unanswered, and answers that arrive after the
// frame is gone are dropped.

import { useEffect, useState } from "react";
import { failureText, workerHealth } from "../../engine/nativeBridge";
import type { WorkerHealth } from "../../engine/bridgeTypes";

export const HEALTH_POLL_MS = 12_000;

export type WorkerStatus =
  { state: "checking" } | { state: "ready" } | { state: "down"; message: string | null };

/**
 * The status after an answer. A worker that answers but is not "ok" is down; the message of
 * the last failure stays with it, so the tooltip keeps saying why.
 */
export function statusFromAnswer(
  answer: WorkerHealth | null | undefined,
  lastFailure: string | null = null,
): WorkerStatus {
  if (answer?.status === "ok") return { state: "ready" };
  return { state: "down", message: lastFailure };
}

export function useWorkerHealth(ask: () => Promise<WorkerHealth> = workerHealth): WorkerStatus {
  const [status, setStatus] = useState<WorkerStatus>({ state: "checking" });
  useEffect(() => {
    let live = true;
    let pending = false;
    let lastFailure: string | null = null;
    const poll = () => {
      if (pending) return;
      pending = true;
      ask().then(
        (answer) => {
          pending = false;
          if (live) setStatus(statusFromAnswer(answer, lastFailure));
        },
        (failure) => {
          pending = false;
          lastFailure = failureText(failure);
          if (live) setStatus({ state: "down", message: lastFailure });
        },
      );
    };
    poll();
    const timer = setInterval(poll, HEALTH_POLL_MS);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, [ask]);
  return status;
}
