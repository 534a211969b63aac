import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { BackendClient } from "../backendClient";
import { installFakeHost, type FakeHost } from "../../host/testing/hostFake";
import { createSettingsStore } from "../settingsStore";
import { LEGACY_CLEAR_FAILED, useLegacyCleanups } from "./useLegacyCleanups";

let host: FakeHost | undefined;
afterEach(() => {
  host?.uninstall();
  vi.restoreAllMocks();
});

function setup(settings: Record<string, unknown>, signOutError: unknown = null) {
  host = installFakeHost({ storeFiles: { "settings.json": settings } });
  const signOut = vi.fn(async (_options: unknown) => ({ error: signOutError }));
  const client = { auth: { signOut } } as unknown as BackendClient;
  const store = createSettingsStore();
  const hook = renderHook(() => useLegacyCleanups(store, client));
  return { host, signOut, hook };
}

const settled = () => act(() => new Promise((done) => setTimeout(done, 0)));

describe("data of the earlier recruiter mode", () => {
  it.each([
    ["an empty caseload and a links array", { caseload: {}, recruiter_links: ["x"] }, false],
    ["only the active caseload entry", { caseload_active: "c1" }, false],
    ["a caseload with one member", { caseload: { c1: { name: "Ann" } } }, true],
    ["links as an object with one member", { recruiter_links: { a: 1 } }, true],
  ])("%s: dialog open %s", async (_name, settings, open) => {
    const { hook } = setup(settings);
    await settled();
    expect(hook.result.current.dialogOpen).toBe(open);
  });

  it("'Sign in as myself' signs out locally and removes all three keys from the saved file", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const settings = { caseload: { c1: {} }, caseload_active: "c1", recruiter_links: {}, keep: 1 };
    const { hook, signOut, host } = setup(settings, { message: "offline" });
    await waitFor(() => expect(hook.result.current.dialogOpen).toBe(true));
    await act(() => hook.result.current.signInAsMyself());
    expect(signOut).toHaveBeenCalledWith({ scope: "local" });
    expect(hook.result.current.dialogOpen).toBe(false);
    expect(host.savedSettings()).toEqual({ keep: 1 });
  });

  it("a failed removal keeps the dialog open with its error line", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { hook, host } = setup({ caseload: { c1: {} } });
    await waitFor(() => expect(hook.result.current.dialogOpen).toBe(true));
    host.handle("plugin:store|delete", () => {
      throw "disk full";
    });
    await act(() => hook.result.current.signInAsMyself());
    expect(hook.result.current.dialogOpen).toBe(true);
    expect(hook.result.current.error).toBe(LEGACY_CLEAR_FAILED);
    expect(console.error).toHaveBeenCalledWith(
      "[migration] could not clear legacy stores",
      "disk full",
    );
  });
});

describe("a stored AI key", () => {
  it("is written away once, every other member unchanged", async () => {
    const { host } = setup({ config: { lanes: 2, openai_api_key: "sk-old" } });
    await settled();
    expect(host.callsOf("plugin:store|set")).toHaveLength(1);
    expect(host.savedSettings()).toEqual({ config: { lanes: 2 } });
  });

  it("a record without it is not written", async () => {
    const { host } = setup({ config: { lanes: 2 } });
    await settled();
    expect(host.callsOf("plugin:store|set")).toEqual([]);
  });
});
