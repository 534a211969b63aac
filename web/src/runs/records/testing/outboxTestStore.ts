// A settings store in memory for outbox tests: values are kept as saved JSON text, so a test
// sees exactly what a restart would read, and a store outage can be switched on.

import type { OutboxStore } from "../outboxCore";

export interface MemoryStore extends OutboxStore {
  saved(key: string): unknown;
  put(key: string, value: unknown): void;
  failing: boolean;
  /** Only reads fail. */
  failingReads: boolean;
}

export function memoryStore(): MemoryStore {
  const files = new Map<string, string>();
  const store: MemoryStore = {
    failing: false,
    failingReads: false,
    async get<T>(key: string) {
      if (store.failing || store.failingReads) throw "store unavailable";
      const text = files.get(key);
      return text === undefined ? undefined : (JSON.parse(text) as T);
    },
    async set(key, value) {
      if (store.failing) throw "store unavailable";
      files.set(key, JSON.stringify(value));
    },
    saved: (key) => {
      const text = files.get(key);
      return text === undefined ? undefined : JSON.parse(text);
    },
    put: (key, value) => files.set(key, JSON.stringify(value)),
  };
  return store;
}
