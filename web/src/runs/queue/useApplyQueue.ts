// One candidate's apply queue for a screen: a copy kept current through the queue's
// subscribers, and the add, remove and clear actions.

import { useCallback, useEffect, useState } from "react";
import { applyQueues, type ApplyQueues, type QueueItem } from "./applyQueue";
import type { QueueEntry } from "./queueRecords";

export interface ApplyQueueView {
  queue: QueueEntry[];
  ready: boolean;
  add(items: readonly QueueItem[]): Promise<number>;
  remove(link: string): Promise<void>;
  clear(): Promise<void>;
}

export function useApplyQueue(
  candidateId: string | null | undefined,
  queues: ApplyQueues = applyQueues,
): ApplyQueueView {
  const candidate = typeof candidateId === "string" && candidateId.trim() !== "" ? candidateId : "";
  const [state, setState] = useState<{ candidate: string; queue: QueueEntry[]; ready: boolean }>({
    candidate,
    queue: [],
    ready: false,
  });

  useEffect(() => {
    if (candidate === "") return;
    let live = true;
    const unsubscribe = queues.subscribe(candidate, (queue) => {
      if (live) setState({ candidate, queue, ready: true });
    });
    void queues.getQueue(candidate).then((queue) => {
      if (live) setState({ candidate, queue, ready: true });
    });
    return () => {
      live = false;
      unsubscribe();
    };
  }, [candidate, queues]);

  const add = useCallback(
    (items: readonly QueueItem[]) =>
      candidate ? queues.addToQueue(candidate, items) : Promise.resolve(0),
    [candidate, queues],
  );
  const remove = useCallback(
    (link: string) => (candidate ? queues.removeFromQueue(candidate, link) : Promise.resolve()),
    [candidate, queues],
  );
  const clear = useCallback(
    () => (candidate ? queues.clearQueue(candidate) : Promise.resolve()),
    [candidate, queues],
  );

  const current = state.candidate === candidate && candidate !== "";
  return { queue: current ? state.queue : [], ready: current && state.ready, add, remove, clear };
}
