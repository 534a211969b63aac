import { act, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "../../host/testing/hostFake";
import { createSettingsStore } from "../settingsStore";
import { UpdaterProvider } from "../updates/UpdaterProvider";
import { FIRST_UPDATE_CHECK_MS, useUpdateGate } from "./useUpdateGate";

let host: FakeHost;
beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  host?.uninstall();
  vi.useRealTimers();
});

const update = {
  version: "1.2.0",
  currentVersion: "1.1.0",
  date: null,
  body: "",
  rawJson: {},
  rid: 4,
};
const wrapper = ({ children }: { children: ReactNode }) => (
  <UpdaterProvider>{children}</UpdaterProvider>
);

function setup(settings: Record<string, unknown> = {}, found: unknown = update) {
  host = installFakeHost({ storeFiles: { "settings.json": settings }, appVersion: "1.1.0" });
  host.handle("plugin:updater|check", () => found);
  const store = createSettingsStore();
  return renderHook(() => useUpdateGate(store), { wrapper });
}

it("checks once, 4 seconds after start, and not at all when unmounted before", async () => {
  const gate = setup();
  await act(() => vi.advanceTimersByTimeAsync(FIRST_UPDATE_CHECK_MS - 1));
  expect(host.callsOf("plugin:updater|check")).toHaveLength(0);
  await act(() => vi.advanceTimersByTimeAsync(1));
  expect(host.callsOf("plugin:updater|check")).toHaveLength(1);
  expect(gate.result.current.visible).toBe(true);
  expect(gate.result.current.appVersion).toBe("1.1.0");
  gate.unmount();
  host.uninstall();

  const early = setup();
  early.unmount();
  await act(() => vi.advanceTimersByTimeAsync(FIRST_UPDATE_CHECK_MS * 2));
  expect(host.callsOf("plugin:updater|check")).toHaveLength(0);
});

it("never prompts for the skipped version", async () => {
  const gate = setup({ skipped_update_version: "1.2.0" });
  await act(() => vi.advanceTimersByTimeAsync(FIRST_UPDATE_CHECK_MS));
  expect(gate.result.current.updater.status).toBe("available");
  expect(gate.result.current.visible).toBe(false);
});

it("'Later' hides the prompt and skips that version in later runs; closing only hides it", async () => {
  const gate = setup();
  await act(() => vi.advanceTimersByTimeAsync(FIRST_UPDATE_CHECK_MS));
  act(() => gate.result.current.later());
  expect(gate.result.current.visible).toBe(false);
  await act(() => vi.advanceTimersByTimeAsync(0));
  expect(host.savedSettings()).toEqual({ skipped_update_version: "1.2.0" });
  gate.unmount();
  host.uninstall();

  const closing = setup();
  await act(() => vi.advanceTimersByTimeAsync(FIRST_UPDATE_CHECK_MS));
  act(() => closing.result.current.close());
  expect(closing.result.current.visible).toBe(false);
  expect(host.callsOf("plugin:store|set")).toEqual([]);
});

it("a check that finds nothing shows no prompt", async () => {
  const gate = setup({}, null);
  await act(() => vi.advanceTimersByTimeAsync(FIRST_UPDATE_CHECK_MS));
  expect(gate.result.current.updater.status).toBe("idle");
  expect(gate.result.current.visible).toBe(false);
});
