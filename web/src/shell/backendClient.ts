// The one client of the hosted backend. The session persists in the web view's local storage
// under the client library's default key and is refreshed automatically, so it survives
// restarts until it is signed out or can no longer be refreshed.

import {
  createClient,
  type SupabaseClient,
  type SupabaseClientOptions,
} from "@supabase/supabase-js";
import { buildSettings } from "./buildSettings";

export type BackendClient = SupabaseClient;

export function createBackendClient(
  url: string,
  anonKey: string,
  storage: Storage | undefined = globalThis.localStorage,
  /**
   * Further client settings: the tests give the realtime connection its WebSocket here; the
   * partner connectors keep their sessions under keys of their own.
   */
  extra: Pick<SupabaseClientOptions<"public">, "realtime"> & {
    storageKey?: string;
    /** Keep and refresh the session (default); off for a connector that is not configured. */
    keepSession?: boolean;
  } = {},
): BackendClient {
  const { storageKey, keepSession = true, ...rest } = extra;
  return createClient(url, anonKey, {
    ...rest,
    auth: {
      persistSession: keepSession,
      autoRefreshToken: keepSession,
      storage,
      ...(storageKey ? { storageKey } : {}),
      // Sign-in links arrive through the pelbrook:// scheme, never in the page's own address.
      detectSessionInUrl: false,
    },
  });
}

export const backendClient: BackendClient = createBackendClient(
  buildSettings.backendUrl,
  buildSettings.backendAnonKey,
);
