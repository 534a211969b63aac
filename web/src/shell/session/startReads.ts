// The two reads the first screen depends on (the stored session, and whether this device was
// signed in before), begun before the first render. When they answer in time the first render
// already shows the right screen with its final text, instead of an empty shell, then the screen,
// then the screen again once the second read lands.

import type { Session } from "@supabase/supabase-js";
import type { BackendClient } from "../backendClient";
import { settingsKeys } from "../settingsKeys";
import type { SettingsStore } from "../settingsStore";

export interface EarlyRead<T> {
  /** Whose read it is: a hook given another client or store reads for itself. */
  source: unknown;
  promise: Promise<T>;
  /** Set once the read has answered. */
  settled?: { value: T };
}

let session: EarlyRead<Session | null> | undefined;
let signedInBefore: EarlyRead<boolean> | undefined;

function early<T>(source: unknown, promise: Promise<T>): EarlyRead<T> {
  const read: EarlyRead<T> = { source, promise };
  promise.then(
    (value) => {
      read.settled = { value };
    },
    () => {},
  );
  return read;
}

/** Begins both reads; the promise resolves once both have answered or failed. */
export function beginStartReads(client: BackendClient, store: SettingsStore): Promise<void> {
  session = early(
    client,
    client.auth.getSession().then(({ data }) => {
      performance.mark("app:session-read");
      // Signed in: the sign-in screen shows only after a sign-out, when this answer is old.
      if (data.session) signedInBefore = undefined;
      return data.session ?? null;
    }),
  );
  signedInBefore = early(
    store,
    store.get<unknown>(settingsKeys.signedInBefore).then((value) => value === true),
  );
  return Promise.allSettled([session.promise, signedInBefore.promise]).then(() => undefined);
}

function mine<T>(read: EarlyRead<T> | undefined, source: unknown): EarlyRead<T> | undefined {
  return read && read.source === source ? read : undefined;
}

/** The early session read of `client`, without taking it (safe to call while rendering). */
export function peekStartSession(client: BackendClient): EarlyRead<Session | null> | undefined {
  return mine(session, client);
}

/** The early session read of `client`, once: a later mount reads for itself. */
export function takeStartSession(client: BackendClient): EarlyRead<Session | null> | undefined {
  const read = mine(session, client);
  if (read) session = undefined;
  return read;
}

export function peekStartSignedInBefore(store: SettingsStore): EarlyRead<boolean> | undefined {
  return mine(signedInBefore, store);
}

export function takeStartSignedInBefore(store: SettingsStore): EarlyRead<boolean> | undefined {
  const read = mine(signedInBefore, store);
  if (read) signedInBefore = undefined;
  return read;
}
