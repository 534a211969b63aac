// The apply queue's records and how a stored queue is read back. Stored values may come from
// older versions or a hand-edited file, so anything of the wrong shape is left out.

import { isPlainObject } from "../../shell/preferences";

export interface CloudFallback {
  runId: string;
  batchId: string;
  endpoint: string;
  /** Why the cloud run stopped. */
  reason: string;
  /** The entry must be reviewed before it is retried; the runner never takes it. */
  reviewRequired: boolean;
}

export interface QueueEntry {
  /** The posting link as it was added (trimmed). */
  url: string;
  jobId?: string;
  /** The candidate whose queue holds it; restored from the key, never stored. */
  candidateUserId: string;
  /** "Apply anyway" past an employer limit. */
  employerLimitOverride?: true;
  cloudFallback?: CloudFallback;
}

export type StoredEntry = Omit<QueueEntry, "candidateUserId">;

export interface StoredQueue {
  entries: StoredEntry[];
  /** "{endpoint}:{runId}" of every cloud job ever returned to this queue. */
  cloudReturns: string[];
}

export const DEFAULT_CLOUD_REASON = "Cloud application stopped";

export function readCloudFallback(value: unknown): CloudFallback | undefined {
  if (!isPlainObject(value)) return undefined;
  const { runId, batchId, endpoint, reason, reviewRequired } = value;
  if (typeof runId !== "string" || typeof batchId !== "string" || typeof endpoint !== "string")
    return undefined;
  return {
    ...value,
    runId,
    batchId,
    endpoint,
    reason: typeof reason === "string" ? reason : DEFAULT_CLOUD_REASON,
    reviewRequired: typeof reviewRequired === "boolean" ? reviewRequired : true,
  } as CloudFallback;
}

function readEntry(value: unknown, candidateUserId: string): QueueEntry | undefined {
  if (!isPlainObject(value) || typeof value.url !== "string" || value.url.trim() === "")
    return undefined;
  const entry: QueueEntry = { url: value.url, candidateUserId };
  if (typeof value.jobId === "string" && value.jobId !== "") entry.jobId = value.jobId;
  if (value.employerLimitOverride === true) entry.employerLimitOverride = true;
  const fallback = readCloudFallback(value.cloudFallback);
  if (fallback) entry.cloudFallback = fallback;
  return entry;
}

export function readStoredQueue(
  stored: unknown,
  candidateUserId: string,
): { entries: QueueEntry[]; cloudReturns: string[] } {
  const list = Array.isArray(stored)
    ? stored
    : isPlainObject(stored) && Array.isArray(stored.entries)
      ? stored.entries
      : [];
  const returns =
    isPlainObject(stored) && Array.isArray(stored.cloudReturns)
      ? stored.cloudReturns.filter((key): key is string => typeof key === "string")
      : [];
  const entries = list.flatMap((value) => readEntry(value, candidateUserId) ?? []);
  return { entries, cloudReturns: returns };
}

export function copyEntry(entry: QueueEntry): QueueEntry {
  return entry.cloudFallback
    ? { ...entry, cloudFallback: { ...entry.cloudFallback } }
    : { ...entry };
}

export function toStored(
  entries: readonly QueueEntry[],
  cloudReturns: readonly string[],
): StoredQueue {
  return {
    entries: entries.map(({ candidateUserId: _candidate, ...rest }) =>
      rest.cloudFallback ? { ...rest, cloudFallback: { ...rest.cloudFallback } } : rest,
    ),
    cloudReturns: [...cloudReturns],
  };
}

export const cloudReturnKey = (fallback: CloudFallback): string =>
  `${fallback.endpoint}:${fallback.runId}`;
