// Hands cloud jobs that stopped before anything was sent back to the candidate's apply queue.
// The queue module registers itself here, so the cloud code needs no import of it and the
// queue decides how a returned job is merged.
import { checkBatchIdentity, cloudReturnPlan } from "./cloudJobs";
import type { CloudBatch, CloudReturnedJob } from "./cloudTypes";

export interface CloudQueueTarget {
  canonicalPostingUrl(url: string): string;
  returnFromCloud(
    candidate: string,
    returned: CloudReturnedJob[],
    submittedUrls: string[],
  ): Promise<number>;
}

let target: CloudQueueTarget | null = null;

export function connectCloudQueue(queue: CloudQueueTarget | null): void {
  target = queue;
}

/** The number of jobs the queue took back (0 when there was nothing to return, or no queue). */
export async function returnCloudJobs(
  operator: string,
  candidate: string,
  endpoint: string,
  batches: readonly CloudBatch[],
  queue: CloudQueueTarget | null = target,
): Promise<number> {
  checkBatchIdentity(batches, operator, candidate);
  if (!queue) return 0;
  const { returned, submittedUrls } = cloudReturnPlan(endpoint, batches, (url) =>
    queue.canonicalPostingUrl(url),
  );
  if (returned.length === 0 && submittedUrls.length === 0) return 0;
  return queue.returnFromCloud(candidate, returned, submittedUrls);
}
