// The durable outbox of run telemetry: every report waits in settings.json until the backend
// took it. Heartbeats of a run coalesce, single events gather into batches of up to 50, and
// when the list grows past 500 the oldest heartbeats and batches give way; start and finish
// reports are never dropped. The reports of one run go out strictly in queue order.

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
}

export interface TelemetryOutbox {
  /** Queues a report; resolves once the list is saved, then starts a delivery. */
  enqueue(command: NewTelemetryCommand): Promise<void>;
  /** Starts a delivery, or asks the running one for another pass. */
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

export function createTelemetryOutbox({
  store,
  send,
  now = Date.now,
  newId = () => crypto.randomUUID(),
  key = TELEMETRY_OUTBOX_KEY,
}: TelemetryOutboxDeps): TelemetryOutbox {
  const locked = createSerialChain();
  let sendingId: string | null = null;
  // Choosing what to send treats an unreadable list as empty; a list that was not read is
  // never written back, so a store hiccup cannot wipe the reports waiting in it.
  const load = () =>
    loadOutboxList<TelemetryCommand>(store, key).catch((): TelemetryCommand[] => []);
  const loadForWrite = () => loadOutboxList<TelemetryCommand>(store, key);
  const save = (list: TelemetryCommand[]) => store.set(key, trimTelemetryList(list));

  function add(list: TelemetryCommand[], command: NewTelemetryCommand): void {
    if (command.action === "heartbeat") {
      for (let i = list.length - 1; i >= 0; i -= 1) {
        const queued = list[i]!;
        if (queued.action !== "heartbeat" || queued.client_run_id !== command.client_run_id) {
          continue;
        }
        if (queued.command_id === sendingId) break;
        list[i] = { ...queued, payload: structuredClone(command.payload) };
        return;
      }
    } else if (command.action === "batch") {
      const last = list[list.length - 1];
      const incoming = eventsOf(command);
      if (
        last?.action === "batch" &&
        last.client_run_id === command.client_run_id &&
        last.command_id !== sendingId &&
        eventsOf(last).length + incoming.length <= TELEMETRY_BATCH_LIMIT
      ) {
        list[list.length - 1] = {
          ...last,
          payload: { ...last.payload, events: [...eventsOf(last), ...structuredClone(incoming)] },
        };
        return;
      }
    }
    list.push({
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

  async function pass(): Promise<void> {
    for (;;) {
      const next = await locked(async () => {
        const chosen = nextTelemetryCommand(await load(), now());
        sendingId = chosen?.command_id ?? null;
        return chosen;
      });
      if (!next) return;
      let delivered = false;
      try {
        const sent = await boundedCall((signal) => send(next, signal), OUTBOX_SEND_TIMEOUT_MS);
        delivered = !sent.timedOut && sent.value;
      } catch {
        delivered = false;
      }
      await locked(async () => {
        sendingId = null;
        const list = await loadForWrite();
        const index = list.findIndex((c) => c.command_id === next.command_id);
        const command = list[index];
        if (!command) return;
        if (delivered) {
          list.splice(index, 1);
        } else {
          const attempts = (Number(command.attempts) || 0) + 1;
          list[index] = {
            ...command,
            attempts,
            next_attempt_at: now() + outboxRetryPauseMs(attempts),
          };
        }
        await save(list);
      });
    }
  }

  const deliver = createDeliveryLoop(pass, () => {
    // The store failed mid-pass: the next request starts again from what was saved.
    sendingId = null;
  });

  return {
    async enqueue(command) {
      await locked(async () => {
        const list = await loadForWrite();
        for (const part of splitBatches(command)) add(list, part);
        await save(list);
      });
      void deliver();
    },
    flush: deliver,
  };
}
