// A durable note of every queue entry a lane holds, so a reload or a restart in the middle of
// a batch loses nothing: an entry whose apply request was never sent goes back to the front of
// its queue, a run the worker already answered is recorded with that answer, and a run whose
// request was sent but not answered is recorded as crashed (through the run outbox) and never
// started again by itself, since applying twice is worse than a lost entry.

import { isPlainObject } from "../shell/preferences";
import { settingsStore, type SettingsStore } from "../shell/settingsStore";
import type { ApplyArgs, ApplyResult } from "./bridgeTypes";
import type { RecordRun } from "./laneRunnerTypes";
import type { QueueEntry } from "../runs/queue/queueRecords";
import type { RunExtras } from "../runs/records/runRow";

export const LANE_JOURNAL_KEY = "apply_lane_journal_v1";

/**
 * The fields of a run's arguments its run row is built from. Sessions and tokens are never
 * written to the journal.
 */
const ROW_FIELDS = ["client_run_id", "url", "run_dir", "profile_user_id", "dry_run"] as const;

export function rowFieldsOf(args: ApplyArgs): ApplyArgs {
  const kept: ApplyArgs = {};
  for (const key of ROW_FIELDS) if (args[key] !== undefined) kept[key] = args[key];
  return kept;
}

export interface LaneJournalRecord {
  id: string;
  entry: QueueEntry;
  /** Set once the run's apply request is about to go to the worker. */
  sent?: { args: ApplyArgs; operatorUserId: string };
  /** Set the moment the worker answered: from then on the run is finished, whatever follows. */
  answered?: { result: ApplyResult; extras: RunExtras };
}

export interface RecoveryActions {
  putBack(entry: QueueEntry): Promise<void>;
  logRun: RecordRun;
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

/** Records one interrupted lane the way its last journal state calls for. */
async function settle(record: LaneJournalRecord, actions: RecoveryActions): Promise<void> {
  const jobId = typeof record.entry.jobId === "string" ? record.entry.jobId : undefined;
  const sent = isPlainObject(record.sent) && isPlainObject(record.sent.args) ? record.sent : null;
  const answer =
    sent && isPlainObject(record.answered) && isPlainObject(record.answered.result)
      ? record.answered
      : null;
  const operator = typeof sent?.operatorUserId === "string" ? sent.operatorUserId : "";
  if (!sent) return actions.putBack(record.entry);
  if (!answer) return void (await actions.logCrash(sent.args, operator, jobId));
  // A deferred run did nothing and writes no row: its posting waits in the queue again.
  if (answer.result.result_code === "DEFERRED") return actions.putBack(record.entry);
  const extras = isPlainObject(answer.extras) ? answer.extras : {};
  await actions.logRun(sent.args, answer.result, operator, extras, jobId);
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

  const amend = (id: string, fields: Partial<LaneJournalRecord>) =>
    change((list) => list.map((record) => (record.id === id ? { ...record, ...fields } : record)));

  return {
    taken: (id: string, entry: QueueEntry) => change((list) => [...list, { id, entry }]),
    sent: (id: string, args: ApplyArgs, operatorUserId: string) =>
      amend(id, { sent: { args: rowFieldsOf(args), operatorUserId } }),
    answered: (id: string, result: ApplyResult, extras: RunExtras) =>
      amend(id, { answered: { result, extras } }),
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
          await settle(record, actions);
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
