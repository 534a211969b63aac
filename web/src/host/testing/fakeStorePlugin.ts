// In-memory stand-in for the host's store plugin (settings.json and friends). `files` is what
// has reached disk (changed only by save); each loaded store keeps its own live contents.

export type JsonRecord = Record<string, unknown>;

export interface FakeStorePlugin {
  /** Saved file contents by path: what a restart of the program would read back. */
  files: Map<string, JsonRecord>;
  /** Answers one plugin:store|<name> command. */
  handle(name: string, payload: JsonRecord): unknown;
}

interface LoadedStore {
  path: string;
  live: JsonRecord;
}

export function createFakeStorePlugin(
  initialFiles: Record<string, JsonRecord> = {},
): FakeStorePlugin {
  const files = new Map<string, JsonRecord>(
    Object.entries(initialFiles).map(([path, contents]) => [path, { ...contents }]),
  );
  const stores = new Map<number, LoadedStore>();
  let nextRid = 1;

  const ridOf = (path: string): number | null => {
    for (const [rid, store] of stores) if (store.path === path) return rid;
    return null;
  };
  const storeOf = (payload: JsonRecord): LoadedStore => {
    const store = stores.get(Number(payload.rid));
    if (!store) throw `resource id ${String(payload.rid)} is invalid`;
    return store;
  };
  const key = (payload: JsonRecord): string => String(payload.key);

  function handle(name: string, payload: JsonRecord): unknown {
    switch (name) {
      case "load": {
        const path = String(payload.path);
        const existing = ridOf(path);
        if (existing !== null) return existing;
        const rid = nextRid++;
        stores.set(rid, { path, live: { ...(files.get(path) ?? {}) } });
        return rid;
      }
      case "get_store":
        return ridOf(String(payload.path));
      case "get": {
        const { live } = storeOf(payload);
        const exists = Object.prototype.hasOwnProperty.call(live, key(payload));
        return [exists ? live[key(payload)] : null, exists];
      }
      case "set":
        storeOf(payload).live[key(payload)] = payload.value;
        return null;
      case "has":
        return Object.prototype.hasOwnProperty.call(storeOf(payload).live, key(payload));
      case "delete": {
        const { live } = storeOf(payload);
        const existed = Object.prototype.hasOwnProperty.call(live, key(payload));
        delete live[key(payload)];
        return existed;
      }
      case "clear":
      case "reset":
        storeOf(payload).live = {};
        return null;
      case "reload": {
        const store = storeOf(payload);
        store.live = { ...(files.get(store.path) ?? {}) };
        return null;
      }
      case "save": {
        const store = storeOf(payload);
        files.set(store.path, JSON.parse(JSON.stringify(store.live)) as JsonRecord);
        return null;
      }
      case "keys":
        return Object.keys(storeOf(payload).live);
      case "values":
        return Object.values(storeOf(payload).live);
      case "entries":
        return Object.entries(storeOf(payload).live);
      case "length":
        return Object.keys(storeOf(payload).live).length;
      default:
        throw `unknown store command: ${name}`;
    }
  }

  return { files, handle };
}
