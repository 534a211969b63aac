// The partner connectors' sessions on this device: the built-in connector's and one per
// staffing platform. They belong to the person signed in to the app, so they end with it.

import { staffingSignOutAll } from "./staffing";
import { tovrenSignOut } from "./tovrenClient";

/** Storage keys of connector sessions: "pelbrook.<slug>.auth" and the built-in one. */
const CONNECTOR_KEY = /^pelbrook\.[^.]+\.auth(?:-code-verifier)?$/;

export async function signOutConnectors(
  storage: Storage | undefined = globalThis.localStorage,
): Promise<void> {
  const ended = await Promise.allSettled([tovrenSignOut(), staffingSignOutAll()]);
  for (const result of ended)
    if (result.status === "rejected")
      console.warn("[session] a connector sign-out failed", result.reason);
  // Sessions of platforms this page never opened are still stored: they go too.
  if (!storage) return;
  const keys = Array.from({ length: storage.length }, (_, i) => storage.key(i));
  for (const key of keys) if (key && CONNECTOR_KEY.test(key)) storage.removeItem(key);
}
