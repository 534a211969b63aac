// A settings store in memory for the board's unit tests.

import type { SettingsStore } from "../settingsStore";

export function memoryStore(initial: Record<string, unknown> = {}) {
  const values = new Map(Object.entries(initial));
  const store: SettingsStore & { values: Map<string, unknown>; failSet?: boolean } = {
    values,
    async get<T>(key: string) {
      return values.get(key) as T | undefined;
    },
    async set(key, value) {
      if (store.failSet) throw new Error("disk full");
      values.set(key, structuredClone(value));
    },
    async delete(key) {
      values.delete(key);
    },
    async deleteAndSave(...keys) {
      for (const k of keys) values.delete(k);
    },
  };
  return store;
}
