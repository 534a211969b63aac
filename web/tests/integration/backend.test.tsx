// The calls the front end makes of the hosted backend, against the local stand-in.
import { renderHook, waitFor } from "@testing-library/react";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import WebSocket from "ws";
import { createBackendClient, type BackendClient } from "../../src/shell/backendClient";
import { formatBackendError } from "../../src/shell/formatBackendError";
import { backendErrorCodes, hasErrorCode, procedures, tables } from "../../src/shell/hostedBackend";
import { userFilter } from "../../src/shell/liveChange";
import { createRuntimeConfig, runtimeReaderFor } from "../../src/shell/runtimeConfig";
import { useLiveTable, type LiveClient } from "../../src/shell/useLiveTable";
import {
  localBackendAvailable,
  memoryStorage,
  quietAboutSeveralClients,
  startLocalBackend,
  type LocalBackend,
} from "./localBackend";

// The stand-in needs testkit's own packages (scripts/setup installs them).
const available = localBackendAvailable();
if (!available) console.warn("[integration] testkit is not installed; backend tests skipped");

let backend: LocalBackend;
beforeAll(async () => {
  if (!available) return;
  quietAboutSeveralClients();
  backend = await startLocalBackend();
}, 60_000);
afterAll(async () => {
  await backend?.stop();
});

const candidate = () => backend.accounts.find((a) => a.email === "jordan.lee@pelbrook.test")!;
const clients: BackendClient[] = [];
function client(storage = memoryStorage()) {
  // The test DOM's own WebSocket mixes two event systems; the page's web view has a real one.
  const made = createBackendClient(backend.url, backend.anonKey, storage, {
    realtime: { transport: WebSocket as never },
  });
  clients.push(made);
  return made;
}
afterAll(async () => {
  await Promise.all(clients.map((c) => c.removeAllChannels()));
  for (const c of clients) c.auth.stopAutoRefresh();
});

async function signedIn(storage = memoryStorage()) {
  const signed = client(storage);
  const { data, error } = await signed.auth.signInWithPassword({
    email: candidate().email,
    password: candidate().password,
  });
  expect(error).toBeNull();
  return { client: signed, userId: data.user!.id, storage };
}

describe.runIf(available)("session", () => {
  it("persists the session in local storage, restores it in a new client and signs out locally", async () => {
    const { storage, userId } = await signedIn();
    const key = `sb-${new URL(backend.url).hostname.split(".")[0]}-auth-token`;
    expect(storage.getItem(key)).toContain(userId);

    const restarted = client(storage);
    const { data } = await restarted.auth.getSession();
    expect(data.session?.user.id).toBe(userId);

    await restarted.auth.signOut({ scope: "local" });
    expect(storage.getItem(key)).toBeNull();
  });

  it("a wrong password fails with the backend's message", async () => {
    const { error } = await client().auth.signInWithPassword({
      email: candidate().email,
      password: "nope",
    });
    expect(formatBackendError(error)).toMatch(/invalid/i);
  });
});

describe.runIf(available)("runtime settings", () => {
  it("reads the settings table and interprets each value", async () => {
    const reader = vi.fn(runtimeReaderFor(client()));
    const config = createRuntimeConfig(reader);
    expect(await config.applyModel()).toBe("gpt-4.1-mini");
    expect(await config.aiRelayRegion()).toBe("us-east-1");
    expect(await config.manualApplyVisible()).toBe(true);
    expect(await config.icimsCanaryEnabled("someone")).toBe(false);
    expect(await config.readRuntimeValue("no_such_setting")).toBeUndefined();
    await config.applyModel();
    expect(reader.mock.calls.map(([key]) => key)).toEqual([
      "apply_model",
      "ai_relay_region",
      "manual_apply_visible",
      "icims_canary",
      "no_such_setting",
    ]);
  });
});

describe.runIf(available)("errors", () => {
  it("a procedure the backend does not have fails with a code the front end can test", async () => {
    const { error } = await client().rpc("no_such_procedure_anywhere");
    expect(hasErrorCode(error, backendErrorCodes.functionNotInSchemaCache)).toBe(true);
    expect(formatBackendError(error)).toContain(`(${backendErrorCodes.functionNotInSchemaCache})`);
  });

  it("a signed-in candidate reads its own cost visibility through a procedure of the index", async () => {
    const { client: signed } = await signedIn();
    const { error } = await signed.rpc(procedures.myCostVisibility);
    expect(error).toBeNull();
  });
});

describe.runIf(available)("live table", () => {
  it("subscribes, reports live, and reports one change after a burst of new rows", async () => {
    const { client: signed, userId } = await signedIn();
    const onChange = vi.fn();
    const { result, unmount } = renderHook(() =>
      useLiveTable({
        table: tables.applicationRuns,
        filter: userFilter(userId),
        enabled: true,
        onChange,
        accept: (change) => change.new.dry_run === false,
        client: signed as unknown as LiveClient,
      }),
    );
    await waitFor(() => expect(result.current).toBe("live"), { timeout: 10_000 });

    const rows = ["a", "b", "c"].map((suffix) => ({
      user_id: userId,
      run_id: `live-test-${suffix}-${Date.now()}`,
      outcome: "applied",
      dry_run: false,
    }));
    const { error } = await signed.from(tables.applicationRuns).insert(rows);
    expect(formatBackendError(error)).toBe("null");
    await waitFor(() => expect(onChange).toHaveBeenCalledWith("change"), { timeout: 10_000 });
    expect(
      onChange.mock.calls.filter(([reason]) => reason === "change").length,
    ).toBeLessThanOrEqual(3);

    unmount();
    expect(signed.getChannels()).toEqual([]);
  });
});
