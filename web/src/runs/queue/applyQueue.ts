// The per-candidate apply queues: kept in settings.json under one key per candidate, with one
// in-memory copy that every screen shares. Changes of one candidate's queue run one after
// another on that candidate's chain, and every change is written through.

import { settingsKeys } from "../../shell/settingsKeys";
import { settingsStore, type SettingsStore } from "../../shell/settingsStore";
import { connectCloudQueue } from "../cloud/returnCloudJobs";
import { canonicalPostingUrl } from "./canonicalPostingUrl";
import { migrateLegacyQueues } from "./legacyQueues";
import {
  cloudReturnKey,
  copyEntry,
  readStoredQueue,
  toStored,
  type CloudFallback,
  type QueueEntry,
} from "./queueRecords";

export interface QueueItem {
  url: string;
  jobId?: string;
  employerLimitOverride?: boolean;
}

export interface ReturnedItem {
  url: string;
  jobId?: string | null;
  cloudFallback: CloudFallback;
}

type Subscriber = (entries: QueueEntry[]) => void;

const noCandidate = (id: string | null | undefined): id is null | undefined | "" =>
  typeof id !== "string" || id.trim() === "";

/** Gives `target` the item's job id when it has none, and its override; true when it changed. */
function mergeInto(target: QueueEntry, item: { jobId?: string; employerLimitOverride?: boolean }) {
  let changed = false;
  if (!target.jobId && item.jobId) {
    target.jobId = item.jobId;
    changed = true;
  }
  if (item.employerLimitOverride === true && target.employerLimitOverride !== true) {
    target.employerLimitOverride = true;
    changed = true;
  }
  return changed;
}

export function createApplyQueues(store: SettingsStore) {
  const queues = new Map<string, QueueEntry[]>();
  const returns = new Map<string, string[]>();
  const loading = new Map<string, Promise<void>>();
  const chains = new Map<string, Promise<unknown>>();
  const subscribers = new Map<string, Set<Subscriber>>();
  let migration: Promise<number> | undefined;
  let legacyCountTaken = false;

  const migrate = () => (migration ??= migrateLegacyQueues(store));

  function loadQueue(candidate: string): Promise<void> {
    if (queues.has(candidate)) return Promise.resolve();
    let pending = loading.get(candidate);
    if (!pending) {
      pending = (async () => {
        await migrate();
        let stored: unknown;
        try {
          stored = await store.get(settingsKeys.applyQueue(candidate));
        } catch (error) {
          console.warn(
            "[queue] store unavailable; this queue is in-memory for this session",
            error,
          );
        }
        const read = readStoredQueue(stored, candidate);
        queues.set(candidate, read.entries);
        returns.set(candidate, read.cloudReturns);
      })().finally(() => loading.delete(candidate));
      loading.set(candidate, pending);
    }
    return pending;
  }

  const entriesOf = (candidate: string) => queues.get(candidate) ?? [];
  const snapshot = (candidate: string) => entriesOf(candidate).map(copyEntry);

  /**
   * Writes the candidate's queue, then tells the subscribers. A failed ordinary write is
   * ignored: memory keeps the change and the subscribers are told. A failed strict write is
   * passed on untold: the caller restores memory, and screens never saw the list that was
   * not saved.
   */
  async function persist(candidate: string, strict = false): Promise<void> {
    try {
      await store.set(
        settingsKeys.applyQueue(candidate),
        toStored(entriesOf(candidate), returns.get(candidate) ?? []),
      );
    } catch (error) {
      if (strict) throw error;
    }
    for (const subscriber of subscribers.get(candidate) ?? []) subscriber(snapshot(candidate));
  }

  /** Runs `operation` after every earlier change of the candidate's queue has settled. */
  function withQueueLock<T>(candidate: string, operation: () => Promise<T>): Promise<T> {
    const previous = chains.get(candidate) ?? Promise.resolve();
    const next = previous.then(
      () => loadQueue(candidate).then(operation),
      () => loadQueue(candidate).then(operation),
    );
    chains.set(
      candidate,
      next.catch(() => undefined),
    );
    return next;
  }

  async function getQueue(candidate: string): Promise<QueueEntry[]> {
    if (noCandidate(candidate)) return [];
    await loadQueue(candidate);
    return snapshot(candidate);
  }

  function addToQueue(candidate: string, items: readonly QueueItem[]): Promise<number> {
    if (noCandidate(candidate)) return Promise.resolve(0);
    return withQueueLock(candidate, async () => {
      const entries = entriesOf(candidate);
      const byCanonical = new Map<string, QueueEntry>();
      for (const entry of entries) {
        const key = canonicalPostingUrl(entry.url);
        if (!byCanonical.has(key)) byCanonical.set(key, entry);
      }
      let added = 0;
      let changed = false;
      for (const item of items) {
        const url = typeof item.url === "string" ? item.url.trim() : "";
        if (url === "") continue;
        const key = canonicalPostingUrl(url);
        const existing = byCanonical.get(key);
        if (existing) {
          changed = mergeInto(existing, item) || changed;
          continue;
        }
        const entry: QueueEntry = { url, candidateUserId: candidate };
        if (item.jobId) entry.jobId = item.jobId;
        if (item.employerLimitOverride === true) entry.employerLimitOverride = true;
        entries.push(entry);
        byCanonical.set(key, entry);
        added += 1;
      }
      if (added > 0 || changed) await persist(candidate);
      return added;
    });
  }

  function removeFromQueue(candidate: string, link: string): Promise<void> {
    if (noCandidate(candidate)) return Promise.resolve();
    return withQueueLock(candidate, async () => {
      queues.set(
        candidate,
        entriesOf(candidate).filter((entry) => entry.url !== link),
      );
      await persist(candidate);
    });
  }

  function clearQueue(candidate: string): Promise<void> {
    if (noCandidate(candidate)) return Promise.resolve();
    return withQueueLock(candidate, async () => {
      queues.set(candidate, []);
      await persist(candidate);
    });
  }

  /** Returns an entry to the front of its candidate's queue, or merges it into a queued one. */
  function putBack(entry: QueueEntry): Promise<void> {
    const candidate = entry.candidateUserId;
    if (noCandidate(candidate)) return Promise.resolve();
    return withQueueLock(candidate, async () => {
      const url = entry.url.trim();
      if (url === "") return;
      const entries = entriesOf(candidate);
      const key = canonicalPostingUrl(url);
      const queued = entries.find((other) => canonicalPostingUrl(other.url) === key);
      if (queued) {
        if (mergeInto(queued, entry)) await persist(candidate);
        return;
      }
      const back: QueueEntry = { url, candidateUserId: candidate };
      if (entry.jobId) back.jobId = entry.jobId;
      if (entry.employerLimitOverride === true) back.employerLimitOverride = true;
      if (entry.cloudFallback) back.cloudFallback = { ...entry.cloudFallback };
      entries.unshift(back);
      await persist(candidate);
    });
  }

  /** Removes and answers the first entry not awaiting review that `accept` admits. */
  function takeNext(
    candidate: string,
    accept?: (entry: QueueEntry) => boolean,
    /** Runs with the taken entry before the queue is written, e.g. to note it durably first. */
    beforeWrite?: (entry: QueueEntry) => Promise<void>,
  ): Promise<QueueEntry | undefined> {
    if (noCandidate(candidate)) return Promise.resolve(undefined);
    return withQueueLock(candidate, async () => {
      const entries = entriesOf(candidate);
      const index = entries.findIndex(
        (entry) =>
          entry.cloudFallback?.reviewRequired !== true && (!accept || accept(copyEntry(entry))),
      );
      if (index < 0) return undefined;
      const [taken] = entries.splice(index, 1);
      if (beforeWrite) await beforeWrite(copyEntry(taken!));
      await persist(candidate);
      return copyEntry(taken!);
    });
  }

  /** Removes every entry whose link is listed; a failed write restores them and is passed on. */
  function removeUrls(candidate: string, links: readonly string[]): Promise<void> {
    if (noCandidate(candidate)) return Promise.resolve();
    return withQueueLock(candidate, async () => {
      const drop = new Set(links);
      const before = entriesOf(candidate);
      const after = before.filter((entry) => !drop.has(entry.url));
      if (after.length === before.length) return;
      queues.set(candidate, after);
      try {
        await persist(candidate, true);
      } catch (error) {
        queues.set(candidate, before);
        throw error;
      }
    });
  }

  /** Merges postings the cloud server gave back; answers how many were added or merged. */
  function returnFromCloud(
    candidate: string,
    items: readonly ReturnedItem[],
    submittedLinks: readonly string[],
  ): Promise<number> {
    if (noCandidate(candidate)) return Promise.resolve(0);
    return withQueueLock(candidate, async () => {
      const savedEntries = entriesOf(candidate).map(copyEntry);
      const savedReturns = [...(returns.get(candidate) ?? [])];
      const submitted = new Set(submittedLinks.map(canonicalPostingUrl));
      const entries = entriesOf(candidate).filter(
        (entry) => !(entry.cloudFallback && submitted.has(canonicalPostingUrl(entry.url))),
      );
      const removed = entries.length !== savedEntries.length;
      const seen = returns.get(candidate) ?? [];
      let counted = 0;
      let remarked = false;
      for (const item of items) {
        const key = cloudReturnKey(item.cloudFallback);
        if (seen.includes(key)) {
          if (item.cloudFallback.reviewRequired) continue;
          const held = entries.find(
            (entry) =>
              entry.cloudFallback?.reviewRequired === true &&
              cloudReturnKey(entry.cloudFallback) === key,
          );
          if (held?.cloudFallback) {
            held.cloudFallback = {
              ...held.cloudFallback,
              reviewRequired: false,
              reason: item.cloudFallback.reason,
            };
            remarked = true;
          }
          continue;
        }
        const canonical = canonicalPostingUrl(item.url);
        const queued = entries.find((entry) => canonicalPostingUrl(entry.url) === canonical);
        if (queued) {
          if (!queued.cloudFallback || item.cloudFallback.reviewRequired)
            queued.cloudFallback = { ...item.cloudFallback };
          if (!queued.jobId && item.jobId) queued.jobId = item.jobId;
        } else {
          const entry: QueueEntry = {
            url: item.url,
            candidateUserId: candidate,
            cloudFallback: { ...item.cloudFallback },
          };
          if (item.jobId) entry.jobId = item.jobId;
          entries.push(entry);
        }
        seen.push(key);
        counted += 1;
      }
      if (!removed && counted === 0 && !remarked) return 0;
      queues.set(candidate, entries);
      returns.set(candidate, seen);
      try {
        await persist(candidate, true);
      } catch (error) {
        queues.set(candidate, savedEntries);
        returns.set(candidate, savedReturns);
        throw error;
      }
      return counted;
    });
  }

  /** The number of postings the legacy migration cleared: once per app run, never 0. */
  async function takeLegacyQueueCount(): Promise<number | undefined> {
    const count = await migrate();
    if (legacyCountTaken || count === 0) return undefined;
    legacyCountTaken = true;
    return count;
  }

  function subscribe(candidate: string, subscriber: Subscriber): () => void {
    let set = subscribers.get(candidate);
    if (!set) subscribers.set(candidate, (set = new Set()));
    set.add(subscriber);
    return () => set!.delete(subscriber);
  }

  return {
    loadQueue,
    isLoaded: (candidate: string) => queues.has(candidate),
    getQueue,
    addToQueue,
    removeFromQueue,
    clearQueue,
    putBack,
    takeNext,
    removeUrls,
    returnFromCloud,
    takeLegacyQueueCount,
    subscribe,
    withQueueLock,
  };
}

export type ApplyQueues = ReturnType<typeof createApplyQueues>;

/** The queues of this page, shared by every screen for the app run. */
export const applyQueues: ApplyQueues = createApplyQueues(settingsStore);

// Cloud jobs that stopped come back into these queues.
connectCloudQueue({ canonicalPostingUrl, returnFromCloud: applyQueues.returnFromCloud });

export const {
  getQueue,
  addToQueue,
  removeFromQueue,
  clearQueue,
  putBack,
  takeNext,
  removeUrls,
  returnFromCloud,
  takeLegacyQueueCount,
} = applyQueues;

export type { QueueEntry, CloudFallback } from "./queueRecords";
export { canonicalPostingUrl } from "./canonicalPostingUrl";
