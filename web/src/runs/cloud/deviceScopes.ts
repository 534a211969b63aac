// Which candidates' cloud runs this device syncs, and from which server: one list per operator,
// at most one entry per candidate, the most recently registered last. Writes of one operator's
// list run one after another.
import { settingsKeys } from "../../shell/settingsKeys";
import { settingsStore, type SettingsStore } from "../../shell/settingsStore";
import { cloudOrigin } from "./cloudOrigin";

export interface CloudDeviceScope {
  candidate: string;
  endpoint: string;
}

const scopeListeners = new Set<() => void>();
const writeChains = new Map<string, Promise<unknown>>();

export function onDeviceScopesChanged(listener: () => void): () => void {
  scopeListeners.add(listener);
  return () => void scopeListeners.delete(listener);
}

export async function readDeviceScopes(
  operator: string,
  store: SettingsStore = settingsStore,
): Promise<CloudDeviceScope[]> {
  const stored = await store.get<unknown>(settingsKeys.cloudDeviceScopes(operator));
  if (!Array.isArray(stored)) return [];
  return stored.filter(
    (s): s is CloudDeviceScope =>
      !!s && typeof s.candidate === "string" && typeof s.endpoint === "string",
  );
}

export function registerDeviceScope(
  operator: string,
  candidate: string,
  endpoint: string,
  store: SettingsStore = settingsStore,
): Promise<void> {
  const previous = writeChains.get(operator) ?? Promise.resolve();
  const write = previous
    .catch(() => undefined)
    .then(async () => {
      const list = await readDeviceScopes(operator, store);
      const origin = cloudOrigin(endpoint);
      const next = [
        ...list.filter((s) => s.candidate !== candidate),
        { candidate, endpoint: origin },
      ];
      await store.set(settingsKeys.cloudDeviceScopes(operator), next);
      for (const listener of [...scopeListeners]) {
        try {
          listener();
        } catch {
          // A listener's fault is its own.
        }
      }
    });
  writeChains.set(operator, write);
  return write;
}

/**
 * Registers the scope unless the list already holds it with this server: a refresh that finds
 * the candidate's batches runs every few seconds and need not rewrite the list each time.
 */
export async function ensureDeviceScope(
  operator: string,
  candidate: string,
  endpoint: string,
  store: SettingsStore = settingsStore,
): Promise<void> {
  const origin = cloudOrigin(endpoint);
  const list = await readDeviceScopes(operator, store);
  if (list.some((s) => s.candidate === candidate && s.endpoint === origin)) return;
  await registerDeviceScope(operator, candidate, origin, store);
}
