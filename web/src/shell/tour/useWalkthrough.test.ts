import { act, renderHook } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import type { BackendClient } from "../backendClient";
import { installFakeHost, type FakeHost } from "../../host/testing/hostFake";
import { createSettingsStore } from "../settingsStore";
import { useWalkthrough } from "./useWalkthrough";

let host: FakeHost | undefined;
afterEach(() => {
  host?.uninstall();
  vi.restoreAllMocks();
});

const settled = () => act(() => new Promise((done) => setTimeout(done, 0)));

function setup(
  settings: Record<string, unknown>,
  homeFlags: { data: unknown; error: unknown } = {
    data: { desktop_tour_seen_at: null },
    error: null,
  },
  allowed = true,
) {
  host = installFakeHost({ storeFiles: { "settings.json": settings } });
  const rpc = vi.fn(async (name: string, _params?: unknown) =>
    name === "candidate_home_flags" ? homeFlags : { data: true, error: null },
  );
  const client = { rpc } as unknown as BackendClient;
  const store = createSettingsStore();
  const now = () => new Date("2024-05-01T10:00:00.000Z");
  const hook = renderHook(({ ok }) => useWalkthrough("u1", ok, client, store, now), {
    initialProps: { ok: allowed },
  });
  return { host, rpc, hook };
}

it.each([
  ["a fresh device and account", {}, undefined, true],
  [
    "a stored record with its closing time",
    { "first_run_tour:u1": { version: 1, closedAt: "2024-04-01", how: "skipped" } },
    undefined,
    false,
  ],
  [
    "a stored record without closedAt",
    { "first_run_tour:u1": { version: 1, how: "skipped" } },
    undefined,
    true,
  ],
  [
    "seen on another device",
    {},
    { data: { desktop_tour_seen_at: "2024-04-01" }, error: null },
    false,
  ],
  ["the backend answering with an error", {}, { data: null, error: { message: "down" } }, true],
])("%s: opens by itself %s", async (_name, settings, flags, opens) => {
  const { hook } = setup(settings, flags);
  await settled();
  expect(hook.result.current.open).toBe(opens);
  if (opens) expect(hook.result.current.openedBy).toBe("auto");
});

it("does not open when the record cannot be read, nor while not allowed", async () => {
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
  host = installFakeHost({ failures: { "plugin:store|load": "store unavailable" } });
  const client = {
    rpc: vi.fn(async () => ({ data: {}, error: null })),
  } as unknown as BackendClient;
  const failing = renderHook(() => useWalkthrough("u1", true, client, createSettingsStore()));
  await settled();
  expect(failing.result.current.open).toBe(false);
  expect(console.warn).toHaveBeenCalledWith(
    "[firstRun] could not read the walkthrough record",
    "store unavailable",
  );
  failing.unmount();
  host.uninstall();

  const notAllowed = setup({}, undefined, false);
  await settled();
  expect(notAllowed.hook.result.current.open).toBe(false);
  expect(notAllowed.rpc).not.toHaveBeenCalled();
});

it("closing stores the record and tells the backend, and it stays closed in this frame", async () => {
  const { hook, host, rpc } = setup({});
  await settled();
  act(() => hook.result.current.close("finished"));
  await settled();
  expect(hook.result.current.open).toBe(false);
  expect(host.savedSettings()).toEqual({
    "first_run_tour:u1": { version: 1, closedAt: "2024-05-01T10:00:00.000Z", how: "finished" },
  });
  expect(rpc).toHaveBeenCalledWith("candidate_ui_mark", {
    p_event: "desktop_tour_seen",
    p_version: 1,
    p_time_zone: null,
    p_app_version: null,
  });
  act(() => hook.result.current.openFromHelp());
  expect(hook.result.current.openedBy).toBe("help");
});
