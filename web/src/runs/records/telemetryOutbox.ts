// The durable outbox of run telemetry: every report waits in settings.json until the backend
// took it. Heartbeats of a run coalesce, single events gather into batches of up to 50, and
// when the list grows past 500 the oldest heartbeats and batches give way; start and finish
// reports are never dropped. The reports of one run go out strictly in queue order.
//
// The list is read once and then kept in memory; every change is written with the whole
// settings file, so events, heartbeats and delivery answers are saved together once per
// interval, while start and finish reports (and a flush) save at once. A failed save keeps
// everything pending and tries again; a reload loses at most the events and heartbeats of the
// last interval, never a start or finish.

import {
  boundedCall,
  createDeliveryLoop,
  createSerialChain,
  loadOutboxList,
  OUTBOX_SEND_TIMEOUT_MS,
  outboxRetryPauseMs,
  type OutboxStore,
} from "./outboxCore";

export const TELEMETRY_OUTBOX_KEY = "application_telemetry_outbox_v1";
export const TELEMETRY_OUTBOX_LIMIT = 500;
export const TELEMETRY_BATCH_LIMIT = 50;
/** Events, heartbeats and delivery answers are saved together at most this often. */
export const TELEMETRY_SAVE_INTERVAL_MS = 1_000;

export type TelemetryAction = "start" | "batch" | "heartbeat" | "finish";

export interface TelemetryEvent {
  sequence: number;
  occurred_at: string;
  event_type: string;
  stage: string;
  severity: "info" | "warn" | "error";
  attributes: Record<string, unknown>;
}

export interface TelemetryCommand {
  action: TelemetryAction;
  client_run_id: string;
  candidate_user_id: string;
  payload: Record<string, unknown>;
  command_id: string;
  created_at: number;
  attempts: number;
  next_attempt_at: number;
}

export type NewTelemetryCommand = Pick<
  TelemetryCommand,
  "action" | "client_run_id" | "candidate_user_id" | "payload"
>;

/** Sends one command; true when the backend took it. */
export type TelemetrySend = (command: TelemetryCommand, signal: AbortSignal) => Promise<boolean>;

export interface TelemetryOutboxDeps {
  store: OutboxStore;
  send: TelemetrySend;
  now?: () => number;
  newId?: () => string;
  key?: string;
  saveIntervalMs?: number;
}

export interface TelemetryOutbox {
  /**
   * Queues a report; resolves once the list holding it is saved (start and finish at once,
   * events and heartbeats with the next interval's save), then starts a delivery. A failed save
   * keeps it pending and tries again.
   */
  enqueue(command: NewTelemetryCommand): Promise<void>;
  /** Saves what is pending, then starts a delivery or asks the running one for another pass. */
  flush(): Promise<void>;
}

const eventsOf = (command: { payload: Record<string, unknown> }): TelemetryEvent[] =>
  Array.isArray(command.payload.events) ? (command.payload.events as TelemetryEvent[]) : [];

/** A batch of more than 50 events becomes several commands of at most 50. */
function splitBatches(command: NewTelemetryCommand): NewTelemetryCommand[] {
  const events = eventsOf(command);
  if (command.action !== "batch" || events.length <= TELEMETRY_BATCH_LIMIT) return [command];
  const parts: NewTelemetryCommand[] = [];
  for (let i = 0; i < events.length; i += TELEMETRY_BATCH_LIMIT) {
    parts.push({
      ...command,
      payload: { ...command.payload, events: events.slice(i, i + TELEMETRY_BATCH_LIMIT) },
    });
  }
  return parts;
}

/** Drops the oldest heartbeats and batches while the list is over the limit. */
export function trimTelemetryList(list: TelemetryCommand[]): TelemetryCommand[] {
  const kept = [...list];
  while (kept.length > TELEMETRY_OUTBOX_LIMIT) {
    const oldest = kept.findIndex((c) => c.action === "heartbeat" || c.action === "batch");
    if (oldest < 0) break;
    kept.splice(oldest, 1);
  }
  return kept;
}

/**
 * The next command to send: the first whose run is not held back. A command waiting for its
 * retry holds back everything queued after it for the same run.
 */
export function nextTelemetryCommand(
  list: readonly TelemetryCommand[],
  now: number,
): TelemetryCommand | null {
  const blocked = new Set<string>();
  for (const command of list) {
    if (blocked.has(command.client_run_id)) continue;
    if ((Number(command.next_attempt_at) || 0) > now) {
      blocked.add(command.client_run_id);
      continue;
    }
    return command;
  }
  return null;
}

/** Reports that are saved at once rather than with the next interval's save. */
const savedAtOnce = (action: TelemetryAction) => action === "start" || action === "finish";

export function createTelemetryOutbox({
  store,
  send,
  now = Date.now,
  newId = () => crypto.randomUUID(),
  key = TELEMETRY_OUTBOX_KEY,
  saveIntervalMs = TELEMETRY_SAVE_INTERVAL_MS,
}: TelemetryOutboxDeps): TelemetryOutbox {
  const locked = createSerialChain();
  let sendingId: string | null = null;
  // The list as saved plus the changes since; null until it could be read. A list that was not
  // read is never written back, so a store hiccup cannot wipe the reports waiting in it.
  let list: TelemetryCommand[] | null = null;
  // Accepted reports not yet added to the list, each with its caller waiting for the save; and
  // the callers of reports already in the list whose save failed.
  let accepted: Array<{ command: NewTelemetryCommand; settle: () => void }> = [];
  let waiting: Array<() => void> = [];
  let changed = false;
  let timer: ReturnType<typeof setTimeout> | null = null;

  const loaded = async () => (list ??= await loadOutboxList<TelemetryCommand>(store, key));

  function add(into: TelemetryCommand[], command: NewTelemetryCommand): void {
    if (command.action === "heartbeat") {
      for (let i = into.length - 1; i >= 0; i -= 1) {
        const queued = into[i]!;
        if (queued.action !== "heartbeat" || queued.client_run_id !== command.client_run_id) {
          continue;
        }
        if (queued.command_id === sendingId) break;
        into[i] = { ...queued, payload: structuredClone(command.payload) };
        return;
      }
    } else if (command.action === "batch") {
      const last = into[into.length - 1];
      const incoming = eventsOf(command);
      if (
        last?.action === "batch" &&
        last.client_run_id === command.client_run_id &&
        last.command_id !== sendingId &&
        eventsOf(last).length + incoming.length <= TELEMETRY_BATCH_LIMIT
      ) {
        into[into.length - 1] = {
          ...last,
          payload: { ...last.payload, events: [...eventsOf(last), ...structuredClone(incoming)] },
        };
        return;
      }
    }
    into.push({
      action: command.action,
      client_run_id: command.client_run_id,
      candidate_user_id: command.candidate_user_id,
      payload: structuredClone(command.payload),
      command_id: newId(),
      created_at: now(),
      attempts: 0,
      next_attempt_at: 0,
    });
  }

  /** Under the lock: adds the accepted reports and writes the list when anything changed. */
  async function persist(): Promise<void> {
    if (accepted.length === 0 && !changed) {
      for (const settle of waiting.splice(0)) settle();
      return;
    }
    const current = await loaded();
    // From here to the store call nothing yields, so the reports taken are exactly the saved ones.
    const taken = accepted.splice(0);
    const settles = [...waiting.splice(0), ...taken.map((report) => report.settle)];
    for (const { command } of taken) {
      for (const part of splitBatches(command)) add(current, part);
    }
    list = trimTelemetryList(current);
    changed = false;
    try {
      await store.set(key, [...list]);
    } catch (error) {
      changed = true;
      waiting = [...settles, ...waiting];
      throw error;
    }
    for (const settle of settles) settle();
  }

  /** Saves now; a failure keeps everything pending for the next interval. */
  function saveNow(): Promise<boolean> {
    return locked(persist).then(
      () => true,
      (error) => {
        console.error("[telemetry] could not persist telemetry command", error);
        saveLater();
        return false;
      },
    );
  }

  function saveLater(): void {
    if (timer) return;
    timer = setTimeout(() => {
      timer = null;
      void saveNow().then((saved) => {
        if (saved) void deliver();
      });
    }, saveIntervalMs);
  }

  async function pass(): Promise<void> {
    for (;;) {
      const next = await locked(async () => {
        // Choosing treats an unreadable list as empty.
        const current = await loaded().catch((): TelemetryCommand[] => []);
        const chosen = nextTelemetryCommand(current, now());
        sendingId = chosen?.command_id ?? null;
        return chosen;
      });
      if (!next) break;
      let delivered = false;
      try {
        const sent = await boundedCall((signal) => send(next, signal), OUTBOX_SEND_TIMEOUT_MS);
        delivered = !sent.timedOut && sent.value;
      } catch {
        delivered = false;
      }
      await locked(async () => {
        sendingId = null;
        const current = await loaded();
        const index = current.findIndex((c) => c.command_id === next.command_id);
        const command = current[index];
        if (!command) return;
        if (delivered) {
          current.splice(index, 1);
        } else {
          const attempts = (Number(command.attempts) || 0) + 1;
          current[index] = {
            ...command,
            attempts,
            next_attempt_at: now() + outboxRetryPauseMs(attempts),
          };
        }
        changed = true;
      });
      saveLater();
    }
    // The answers of this pass are written before it ends.
    await locked(persist);
  }

  const deliver = createDeliveryLoop(pass, () => {
    // The store failed mid-pass: the next request starts again from what is in memory.
    sendingId = null;
    saveLater();
  });

  /**
   * While the list cannot be read, accepted reports wait in memory under the list's own bound:
   * the oldest heartbeats and batches give way, and their callers are let go.
   */
  function boundAccepted(): void {
    while (accepted.length > TELEMETRY_OUTBOX_LIMIT) {
      const oldest = accepted.findIndex(
        ({ command }) => command.action === "heartbeat" || command.action === "batch",
      );
      if (oldest < 0) return;
      accepted.splice(oldest, 1)[0]!.settle();
    }
  }

  return {
    enqueue(command) {
      return new Promise<void>((resolve) => {
        accepted.push({ command, settle: resolve });
        boundAccepted();
        if (!savedAtOnce(command.action)) {
          saveLater();
          return;
        }
        void saveNow().then((saved) => {
          if (saved) void deliver();
        });
      });
    },
    async flush() {
      await saveNow();
      await deliver();
    },
  };
}
