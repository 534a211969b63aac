// Starts the local stand-ins of the hosted backend and the website (testkit/start.mjs) in a
// child process, for tests that drive the real client library against them on 127.0.0.1.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { resolve } from "node:path";
import { createInterface } from "node:readline";
import { afterAll, beforeAll, expect, vi } from "vitest";
import { createBackendClient, type BackendClient } from "../../src/shell/backendClient";

export interface LocalBackend {
  url: string;
  anonKey: string;
  /** The cloud server stand-in started beside the backend. */
  cloudUrl: string;
  /** The partner platform stand-in: Northwind's staffing platform and the connector's project. */
  partner: { url: string; anonKey: string; accounts: LocalBackend["accounts"] };
  accounts: Array<{ email: string; password: string; role: string }>;
  stop(): Promise<void>;
}

// Vitest runs from web/; the stand-ins live beside it in the repository.
export const STAND_IN_SCRIPT = resolve("../testkit/start.mjs");

export function localBackendAvailable(): boolean {
  return existsSync(STAND_IN_SCRIPT) && existsSync(resolve("../testkit/node_modules"));
}

export function startLocalBackend(): Promise<LocalBackend> {
  const child = spawn(process.execPath, [STAND_IN_SCRIPT], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const exited = new Promise<void>((done) => child.once("exit", () => done()));
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
    await exited;
  };
  return new Promise((resolveStart, reject) => {
    const lines = createInterface({ input: child.stdout! });
    lines.once("line", (line) => {
      const started = JSON.parse(line) as {
        backend: { url: string; anonKey: string };
        cloud: { url: string };
        partner: LocalBackend["partner"];
        accounts: LocalBackend["accounts"];
      };
      resolveStart({
        ...started.backend,
        cloudUrl: started.cloud.url,
        partner: started.partner,
        accounts: started.accounts,
        stop,
      });
    });
    child.once("exit", (code) =>
      reject(new Error(`the backend stand-in exited (${code}) before it started`)),
    );
  });
}

/** A Storage in memory, standing in for the web view's local storage. */
export function memoryStorage(): Storage {
  const items = new Map<string, string>();
  return {
    get length() {
      return items.size;
    },
    clear: () => items.clear(),
    getItem: (key) => items.get(key) ?? null,
    key: (index) => [...items.keys()][index] ?? null,
    removeItem: (key) => void items.delete(key),
    setItem: (key, value) => void items.set(key, String(value)),
  };
}

/** Each test client keeps its own session storage; the library warns about several clients. */
export function quietAboutSeveralClients(): void {
  const warn = console.warn.bind(console);
  vi.spyOn(console, "warn").mockImplementation((...args: unknown[]) => {
    if (!String(args[0]).includes("Multiple GoTrueClient instances")) warn(...args);
  });
}

/** A client signed in as one of the demo accounts; it is added to `clients` for the clean-up. */
export async function signInAs(backend: LocalBackend, email: string, clients: BackendClient[]) {
  const account = backend.accounts.find((a) => a.email === email)!;
  const client = createBackendClient(backend.url, backend.anonKey, memoryStorage());
  clients.push(client);
  const { data, error } = await client.auth.signInWithPassword({
    email,
    password: account.password,
  });
  expect(error).toBeNull();
  return { client, userId: data.user!.id };
}

/**
 * One stand-in for the file: started before its tests, stopped after them, with the clients it
 * handed out. `signedIn` gives a client signed in as a demo account.
 */
export function useLocalBackend() {
  const available = localBackendAvailable();
  const clients: BackendClient[] = [];
  let backend: LocalBackend | undefined;
  beforeAll(async () => {
    if (!available) return;
    quietAboutSeveralClients();
    backend = await startLocalBackend();
  }, 120_000);
  afterAll(async () => {
    for (const c of clients) c.auth.stopAutoRefresh();
    await backend?.stop();
  });
  return {
    available,
    signedIn: (email: string) => signInAs(backend!, email, clients),
    cloudUrl: () => backend!.cloudUrl,
    backendUrl: () => backend!.url,
    partner: () => backend!.partner,
  };
}
