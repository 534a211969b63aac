// The one wrapper over the host's store of settings.json. The store is opened once, on first
// use, and every call of the page's life shares that opening, including its failure.

import { invoke } from "../host/host";

export const SETTINGS_FILE = "settings.json";

type Invoke = <T>(cmd: string, payload?: unknown) => Promise<T>;

export interface SettingsStore {
  /** The stored value, or undefined when the key is missing or holds null. */
  get<T = unknown>(key: string): Promise<T | undefined>;
  /** Stores the value and saves the file; settles when the save has. */
  set(key: string, value: unknown): Promise<void>;
  /** Removes the key without saving: the file changes with the next save. */
  delete(key: string): Promise<void>;
  /** Removes the keys and saves the file, for removals that must survive a restart. */
  deleteAndSave(...keys: string[]): Promise<void>;
}

export function createSettingsStore(call: Invoke = invoke): SettingsStore {
  let opening: Promise<number> | undefined;
  const rid = (): Promise<number> => {
    opening ??= call<number>("plugin:store|load", { path: SETTINGS_FILE });
    return opening;
  };
  const command = async <T>(name: string, args: Record<string, unknown> = {}): Promise<T> =>
    call<T>(`plugin:store|${name}`, { rid: await rid(), ...args });

  const remove = (key: string) => command<boolean>("delete", { key }).then(() => undefined);

  return {
    async get<T>(key: string) {
      const [value, exists] = await command<[unknown, boolean]>("get", { key });
      return exists && value !== null && value !== undefined ? (value as T) : undefined;
    },
    async set(key, value) {
      await command("set", { key, value });
      await command("save");
    },
    delete: remove,
    async deleteAndSave(...keys) {
      await Promise.all(keys.map(remove));
      await command("save");
    },
  };
}

export const settingsStore: SettingsStore = createSettingsStore();
