import { describe, expect, it } from "vitest";
import type { BackendClient } from "../backendClient";
import type { SettingsStore } from "../settingsStore";
import {
  beginStartReads,
  peekStartSession,
  peekStartSignedInBefore,
  takeStartSession,
  takeStartSignedInBefore,
} from "./startReads";

const clientWith = (read: () => Promise<unknown>) =>
  ({ auth: { getSession: read } }) as unknown as BackendClient;
const storeWith = (value: unknown) => ({ get: async () => value }) as unknown as SettingsStore;

describe("start reads", () => {
  it("belong to the client and store they were read from, and are taken once", async () => {
    const client = clientWith(async () => ({ data: { session: null } }));
    const store = storeWith(true);
    await beginStartReads(client, store);
    expect(peekStartSession(clientWith(async () => null))).toBeUndefined();
    expect(peekStartSignedInBefore(storeWith(true))).toBeUndefined();
    expect(peekStartSession(client)?.settled).toEqual({ value: null });
    expect(takeStartSignedInBefore(store)?.settled).toEqual({ value: true });
    expect(takeStartSignedInBefore(store)).toBeUndefined();
    expect(takeStartSession(client)).toBeDefined();
    expect(takeStartSession(client)).toBeUndefined();
  });

  it("drop the signed-in-before answer when a session was stored (it is old by the next sign-in screen)", async () => {
    const client = clientWith(async () => ({ data: { session: { user: { id: "u" } } } }));
    const store = storeWith(false);
    await beginStartReads(client, store);
    expect(peekStartSession(client)?.settled?.value).toEqual({ user: { id: "u" } });
    expect(takeStartSignedInBefore(store)).toBeUndefined();
  });

  it("settle even when a read fails, leaving nothing settled to start from", async () => {
    const client = clientWith(() => Promise.reject(new Error("no channel")));
    const store = { get: () => Promise.reject(new Error("no store")) } as unknown as SettingsStore;
    await beginStartReads(client, store);
    const session = takeStartSession(client);
    expect(session?.settled).toBeUndefined();
    await expect(session?.promise).rejects.toThrow("no channel");
    expect(peekStartSignedInBefore(store)?.settled).toBeUndefined();
  });
});
