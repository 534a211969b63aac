// The built-in partner connector: a backend client of its own project, compiled in, through
// which the built-in partner's recruiters sign in so their runs are also logged there.

import { createBackendClient, type BackendClient } from "../shell/backendClient";
import { buildSettings } from "../shell/buildSettings";
import { connectorSignIn, connectorSignOut } from "./connectorAuth";

export const TOVREN_STORAGE_KEY = "pelbrook.tovren.auth";
export const TOVREN_NOT_CONFIGURED_WARNING =
  "[tovren] VITE_TOVREN_SUPABASE_URL / VITE_TOVREN_SUPABASE_ANON_KEY not set — recruiter mode will be unavailable.";

/**
 * A backend project address the connector may use: https, or plain http only to this machine
 * (the local stand-ins), with nothing after the origin.
 */
export function isConnectorAddress(address: string): boolean {
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return false;
  }
  if (url.username || url.password || url.search || url.hash) return false;
  if (url.pathname !== "/" || address.replace(/\/+$/, "") !== url.origin) return false;
  if (url.protocol === "https:") return true;
  return url.protocol === "http:" && ["127.0.0.1", "localhost", "[::1]"].includes(url.hostname);
}

/** A key as the backend hands them out: one token of letters, digits, ".", "_" and "-". */
export function isConnectorKey(key: string): boolean {
  return /^[A-Za-z0-9._-]{20,}$/.test(key);
}

/** Both settings must be usable; otherwise the connector is off (never a failing start). */
export function connectorConfigured(address: string, key: string): boolean {
  return isConnectorAddress(address) && isConnectorKey(key);
}

export const tovrenConfigured = connectorConfigured(
  buildSettings.tovrenUrl,
  buildSettings.tovrenAnonKey,
);

if (!tovrenConfigured) console.warn(TOVREN_NOT_CONFIGURED_WARNING);

/** The connector's client, or null in a build without a usable connector. */
export const tovrenClient: BackendClient | null = tovrenConfigured
  ? createBackendClient(buildSettings.tovrenUrl, buildSettings.tovrenAnonKey, undefined, {
      storageKey: TOVREN_STORAGE_KEY,
    })
  : null;

const NOT_CONFIGURED = "the tovren connector is not configured";

export function tovrenSignIn(email: string, password: string) {
  if (!tovrenClient) return Promise.reject(new Error(NOT_CONFIGURED));
  return connectorSignIn(tovrenClient, email, password);
}

export function tovrenSignOut(): Promise<void> {
  if (!tovrenClient) return Promise.resolve();
  return connectorSignOut(tovrenClient);
}
