// A durable note of every queue entry a lane holds, so a reload or a restart in the middle of
// a batch loses nothing: an entry whose apply request was never sent goes back to the front of
// its queue, and a run whose request was sent is recorded as crashed (through the run outbox)
// and never started again by itself, since applying twice is worse than a lost entry.

import { isPlainObject } from "../shell/preferences";
import { settingsStore, type SettingsStore } from "../shell/settingsStore";
import type { ApplyArgs } from "./bridgeTypes";
import type { QueueEntry } from "./queueRecords";

export const LANE_JOURNAL_KEY = "apply_lane_journal_v1";

export interface LaneJournalRecord {
  id: string;
  entry: QueueEntry;
  /** Set once the run's apply request is about to go to the worker. */
  sent?: { args: ApplyArgs; operatorUserId: string };
}

export interface RecoveryActions {
  putBack(entry: QueueEntry): Promise<void>;
  logCrash(args: ApplyArgs, operatorUserId: string, jobId: string | undefined): Promise<unknown>;
}

function readRecords(stored: unknown): LaneJournalRecord[] {
  if (!Array.isArray(stored)) return [];
  return stored.filter(
    (record): record is LaneJournalRecord =>
      isPlainObject(record) &&
      typeof record.id === "string" &&
      isPlainObject(record.entry) &&
      typeof record.entry.url === "string" &&
      typeof record.entry.candidateUserId === "string",
  );
}

export function createLaneJournal(store: SettingsStore = settingsStore) {
  let records: LaneJournalRecord[] | undefined;
  let chain: Promise<unknown> = Promise.resolve();

  /** Runs one change after the previous one, on the list as stored. */
  function change(update: (list: LaneJournalRecord[]) => LaneJournalRecord[]): Promise<void> {
    const next = chain.then(async () => {
      if (!records) {
        try {
          records = readRecords(await store.get(LANE_JOURNAL_KEY));
        } catch {
          records = [];
        }
      }
      records = update(records);
      try {
        await store.set(LANE_JOURNAL_KEY, records);
      } catch (error) {
        console.warn("[queue] could not save the lanes' journal", error);
      }
    });
    chain = next.catch(() => undefined);
    return next;
  }

  return {
    taken: (id: string, entry: QueueEntry) => change((list) => [...list, { id, entry }]),
    sent: (id: string, args: ApplyArgs, operatorUserId: string) =>
      change((list) =>
        list.map((record) =>
          record.id === id ? { ...record, sent: { args, operatorUserId } } : record,
        ),
      ),
    done: (id: string) => change((list) => list.filter((record) => record.id !== id)),
    /** Settles what an earlier run of the page left behind; answers how many records it had. */
    async recover(actions: RecoveryActions): Promise<number> {
      let left: LaneJournalRecord[] = [];
      await change((list) => {
        left = list;
        return list;
      });
      for (const record of left) {
        try {
          if (record.sent) {
            const jobId = typeof record.entry.jobId === "string" ? record.entry.jobId : undefined;
            await actions.logCrash(record.sent.args, record.sent.operatorUserId, jobId);
          } else {
            await actions.putBack(record.entry);
          }
        } catch (error) {
          console.warn("[queue] could not settle an interrupted lane", error);
        }
        await change((list) => list.filter((other) => other.id !== record.id));
      }
      return left.length;
    },
  };
}

export type LaneJournal = ReturnType<typeof createLaneJournal>;
