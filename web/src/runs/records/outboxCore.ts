// What the two durable outboxes (run rows and run telemetry) share: the list in the settings
// store, one load-modify-save chain, one delivery at a time, a bounded send and the growing
// pause between tries.

import type { SettingsStore } from "../../shell/settingsStore";

/** A send is abandoned after this long. */
export const OUTBOX_SEND_TIMEOUT_MS = 15_000;
/** The longest pause between two tries of an ordinary failure. */
export const OUTBOX_RETRY_CAP_MS = 300_000;

/** Pause after the n-th failed try: 2 s, 4 s, 8 s ... up to the cap. */
export function outboxRetryPauseMs(attempts: number, capMs: number = OUTBOX_RETRY_CAP_MS): number {
  return Math.min(capMs, 2_000 * 2 ** Math.max(0, attempts - 1));
}

export type OutboxStore = Pick<SettingsStore, "get" | "set">;

/** The stored list; a value that is not an array counts as empty. Works on a deep copy. */
export async function loadOutboxList<T>(store: OutboxStore, key: string): Promise<T[]> {
  const value = await store.get<unknown>(key);
  return Array.isArray(value) ? (structuredClone(value) as T[]) : [];
}

/**
 * Runs steps one after another, each after the previous one settled; a failed step does not
 * block the next.
 */
export function createSerialChain(): <T>(step: () => Promise<T>) => Promise<T> {
  let tail: Promise<unknown> = Promise.resolve();
  return <T>(step: () => Promise<T>): Promise<T> => {
    const run = tail.then(step, step);
    tail = run.catch(() => undefined);
    return run;
  };
}

/**
 * One delivery at a time: asking while one runs marks that another pass is wanted and answers
 * the running delivery, which repeats passes until none is wanted. A pass that throws ends the
 * delivery (reported through `onStop`); the next request starts a new one.
 */
export function createDeliveryLoop(
  pass: () => Promise<void>,
  onStop: (error: unknown) => void,
): () => Promise<void> {
  let running: Promise<void> | null = null;
  let again = false;
  return () => {
    if (running) {
      again = true;
      return running;
    }
    running = (async () => {
      try {
        do {
          again = false;
          await pass();
        } while (again);
      } catch (error) {
        onStop(error);
      } finally {
        running = null;
      }
    })();
    return running;
  };
}

export type Bounded<T> = { timedOut: true } | { timedOut: false; value: T };

/**
 * Runs a call with its own abort signal, raced against a timer; when the timer wins the call is
 * aborted. An abort of `outer` aborts the call too.
 */
export async function boundedCall<T>(
  call: (signal: AbortSignal) => Promise<T>,
  limitMs: number,
  outer?: AbortSignal,
): Promise<Bounded<T>> {
  const controller = new AbortController();
  const onOuterAbort = () => controller.abort(outer?.reason);
  if (outer?.aborted) controller.abort(outer.reason);
  outer?.addEventListener("abort", onOuterAbort);
  let timer: ReturnType<typeof setTimeout> | undefined;
  const timeout = new Promise<Bounded<T>>((resolve) => {
    timer = setTimeout(
      () => {
        controller.abort(new DOMException("timed out", "TimeoutError"));
        resolve({ timedOut: true });
      },
      Math.max(0, limitMs),
    );
  });
  try {
    return await Promise.race([
      call(controller.signal).then((value): Bounded<T> => ({ timedOut: false, value })),
      timeout,
    ]);
  } finally {
    clearTimeout(timer);
    outer?.removeEventListener("abort", onOuterAbort);
  }
}
