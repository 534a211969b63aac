// The durable outbox of run rows: rows the backend did not take at once wait in settings.json
// and are sent again, with growing pauses, until it does. One entry per (user_id, run_id); a
// newer row for the same run replaces the older in place, except that a crash row never
// replaces a row that holds the run's answer. An element without a row is skipped and logged.

import {
  boundedCall,
  createDeliveryLoop,
  createSerialChain,
  loadOutboxList,
  OUTBOX_RETRY_CAP_MS,
  OUTBOX_SEND_TIMEOUT_MS,
  outboxRetryPauseMs,
  type OutboxStore,
} from "./outboxCore";
import { isCrashRow, type RunRow } from "./runRow";

export const RUN_SYNC_OUTBOX_KEY = "application_run_sync_outbox_v1";
/** A row the backend refused for its content or access is retried at most every 6 hours. */
export const REJECTED_RETRY_CAP_MS = 21_600_000;

export interface RunSyncEntry {
  row: RunRow;
  attempts: number;
  next_attempt_at: number;
}

/** true: stored; "rejected": the backend refused the row itself; false: any other failure. */
export type RunRowSendAnswer = true | false | "rejected";

export interface RunSyncOutboxDeps {
  store: OutboxStore;
  send: (row: RunRow, signal: AbortSignal) => Promise<RunRowSendAnswer>;
  now?: () => number;
  key?: string;
}

export interface RunSyncOutbox {
  /** Queues the row (or replaces the queued row of the same run); resolves once saved. */
  enqueue(row: RunRow): Promise<void>;
  /** Starts a delivery, or asks the running one for another pass; resolves when it stops. */
  flush(): Promise<void>;
}

export const runRowKey = (row: Pick<RunRow, "user_id" | "run_id">): string =>
  `${row.user_id}:${row.run_id}`;

const hasRow = (entry: unknown): entry is RunSyncEntry =>
  typeof entry === "object" &&
  entry !== null &&
  typeof (entry as { row?: unknown }).row === "object" &&
  (entry as { row?: unknown }).row !== null;

/** The row key of a stored element, or null for an element without a row. */
const entryKey = (entry: unknown): string | null => (hasRow(entry) ? runRowKey(entry.row) : null);

export function createRunSyncOutbox({
  store,
  send,
  now = Date.now,
  key = RUN_SYNC_OUTBOX_KEY,
}: RunSyncOutboxDeps): RunSyncOutbox {
  const locked = createSerialChain();
  let warnedMalformed = false;
  const load = () => loadOutboxList<RunSyncEntry>(store, key);
  const save = (list: RunSyncEntry[]) => store.set(key, list);

  async function pass(): Promise<void> {
    const tried = new Set<string>();
    for (;;) {
      const next = await locked(async () => {
        const t = now();
        const list = await load();
        if (!warnedMalformed && list.some((entry) => !hasRow(entry))) {
          warnedMalformed = true;
          console.warn("[application_runs] skipped outbox elements without a row");
        }
        return (
          list.find(
            (entry) =>
              hasRow(entry) &&
              (Number(entry.next_attempt_at) || 0) <= t &&
              !tried.has(runRowKey(entry.row)),
          ) ?? null
        );
      });
      if (!next) return;
      const rowKey = runRowKey(next.row);
      tried.add(rowKey);
      const sentText = JSON.stringify(next.row);
      let answer: RunRowSendAnswer = false;
      try {
        const sent = await boundedCall((signal) => send(next.row, signal), OUTBOX_SEND_TIMEOUT_MS);
        answer = sent.timedOut ? false : sent.value;
      } catch {
        answer = false;
      }
      await locked(async () => {
        const list = await load();
        const index = list.findIndex((entry) => entryKey(entry) === rowKey);
        const entry = list[index];
        // Gone, or replaced by a newer row while this one was on the wire: not ours to change.
        if (!entry || JSON.stringify(entry.row) !== sentText) return;
        if (answer === true) {
          list.splice(index, 1);
        } else {
          const attempts = (Number(entry.attempts) || 0) + 1;
          const cap = answer === "rejected" ? REJECTED_RETRY_CAP_MS : OUTBOX_RETRY_CAP_MS;
          list[index] = {
            ...entry,
            attempts,
            next_attempt_at: now() + outboxRetryPauseMs(attempts, cap),
          };
        }
        await save(list);
      });
    }
  }

  const flush = createDeliveryLoop(pass, (error) =>
    console.error("[application_runs] outbox delivery stopped:", error),
  );

  return {
    async enqueue(row) {
      await locked(async () => {
        const list = await load();
        const entry: RunSyncEntry = { row: structuredClone(row), attempts: 0, next_attempt_at: 0 };
        const index = list.findIndex((queued) => entryKey(queued) === runRowKey(row));
        const queued = list[index];
        if (queued && isCrashRow(row) && !isCrashRow(queued.row)) return;
        if (index >= 0) list[index] = entry;
        else list.push(entry);
        await save(list);
      });
      void flush();
    },
    flush,
  };
}
