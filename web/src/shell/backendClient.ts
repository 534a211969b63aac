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
  /** Further client settings; the tests give the realtime connection its WebSocket here. */
  extra: Pick<SupabaseClientOptions<"public">, "realtime"> = {},
): BackendClient {
  return createClient(url, anonKey, {
    ...extra,
    auth: {
      persistSession: true,
      autoRefreshToken: true,
      storage,
      // Sign-in links arrive through the pelbrook:// scheme, never in the page's own address.
      detectSessionInUrl: false,
    },
  });
}

export const backendClient: BackendClient = createBackendClient(
  buildSettings.backendUrl,
  buildSettings.backendAnonKey,
);
