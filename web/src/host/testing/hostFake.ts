// An in-memory desktop host for tests: it installs itself as window.webkit's "pelbrook"
// message handler, so the page's own host module runs unchanged on top of it. Used by Vitest
// directly and by the browser tests through an init script (tests/browser/fakeHostInit.ts).

import { createFakeNativeCommands, type FakeHostOptions } from "./fakeNativeCommands";
import { createFakeStorePlugin, type FakeStorePlugin, type JsonRecord } from "./fakeStorePlugin";

export type { FakeHostOptions } from "./fakeNativeCommands";

export interface FakeHostCall {
  cmd: string;
  payload: unknown;
}

export type FakeHostHandler = (payload: any, call: FakeHostCall) => unknown;

export interface FakeHost {
  /** Every command the page sent, in order. */
  calls: FakeHostCall[];
  store: FakeStorePlugin;
  /** Replaces (or adds) the answer of one command; throw a string to fail it. */
  handle(cmd: string, handler: FakeHostHandler): void;
  /** Pushes a host event to the page, as the host does. */
  emit(event: string, payload: unknown): void;
  /** Payloads of the calls of one command. */
  callsOf(cmd: string): unknown[];
  /** The saved settings file, as a restart would read it. */
  savedSettings(): JsonRecord;
  uninstall(): void;
}

const STORE_PREFIX = "plugin:store|";

export function installFakeHost(options: FakeHostOptions = {}, win: Window = window): FakeHost {
  const store = createFakeStorePlugin(options.storeFiles);
  const handlers = new Map<string, FakeHostHandler>(
    Object.entries(createFakeNativeCommands(options)),
  );
  const failures = { ...options.failures };
  const calls: FakeHostCall[] = [];

  async function answer(cmd: string, payload: unknown): Promise<unknown> {
    const call = { cmd, payload };
    calls.push(call);
    // Let the page's promise settle on a later turn, as a real round trip does.
    await Promise.resolve();
    if (cmd in failures) throw failures[cmd];
    const handler = handlers.get(cmd);
    if (handler) return handler(payload, call);
    if (cmd.startsWith(STORE_PREFIX)) {
      return store.handle(cmd.slice(STORE_PREFIX.length), (payload ?? {}) as JsonRecord);
    }
    throw `unknown command: ${cmd}`;
  }

  const previous = win.webkit;
  win.webkit = {
    ...previous,
    messageHandlers: {
      ...previous?.messageHandlers,
      pelbrook: { postMessage: ({ cmd, payload }) => answer(cmd, payload) },
    },
  };

  return {
    calls,
    store,
    handle: (cmd, handler) => {
      delete failures[cmd];
      handlers.set(cmd, handler);
    },
    emit: (event, payload) => {
      if (!win.__pelbrookDispatch) throw new Error("the page's host module is not loaded");
      win.__pelbrookDispatch(event, payload);
    },
    callsOf: (cmd) => calls.filter((c) => c.cmd === cmd).map((c) => c.payload),
    savedSettings: () => store.files.get("settings.json") ?? {},
    uninstall: () => {
      win.webkit = previous;
    },
  };
}
