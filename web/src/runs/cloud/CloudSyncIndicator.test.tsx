import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "../../host/testing/hostFake";
import { createSettingsStore } from "../../shell/settingsStore";
import { CloudSyncIndicator } from "./CloudSyncIndicator";
import { registerDeviceScope } from "./deviceScopes";
import type { CloudSyncReport } from "./syncDeviceScopes";

let host: FakeHost | undefined;
afterEach(() => {
  host?.uninstall();
  vi.useRealTimers();
});

const report = (over: Partial<CloudSyncReport> = {}): CloudSyncReport => ({
  scopes: 1,
  synced: 0,
  errors: [],
  active: 0,
  ...over,
});
const settle = () => act(async () => void (await new Promise((r) => setTimeout(r, 0))));

describe("CloudSyncIndicator", () => {
  it("is hidden without device scopes", async () => {
    const pass = vi.fn(async () => report({ scopes: 0 }));
    const { container } = render(
      <CloudSyncIndicator operator="op" onOpen={() => undefined} pass={pass} />,
    );
    await settle();
    expect(pass).toHaveBeenCalledTimes(1);
    expect(container.innerHTML).toBe("");
  });

  it("shows a failed pass as needing attention, with its message as the tooltip", async () => {
    const pass = vi.fn(async () => {
      throw new Error("Sign in again to sync cloud applications");
    });
    render(<CloudSyncIndicator operator="op" onOpen={() => undefined} pass={pass} />);
    const button = await screen.findByRole("button", { name: "Cloud needs attention" });
    expect(button.getAttribute("title")).toBe("Sign in again to sync cloud applications");
  });

  it("runs the next pass after the interval, and at once when the scope list changes, never two at once", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
    host = installFakeHost();
    let running = 0;
    let most = 0;
    const pass = vi.fn(async () => {
      running += 1;
      most = Math.max(most, running);
      await new Promise((r) => setTimeout(r, 10));
      running -= 1;
      return report({ active: 0 });
    });
    render(<CloudSyncIndicator operator="op" onOpen={() => undefined} pass={pass} />);
    await act(async () => void (await vi.advanceTimersByTimeAsync(20)));
    expect(pass).toHaveBeenCalledTimes(1);
    expect(screen.getByRole("button", { name: "Cloud synced" })).toBeTruthy();
    await act(async () => void (await vi.advanceTimersByTimeAsync(29_000)));
    expect(pass).toHaveBeenCalledTimes(1);
    await act(async () => void (await vi.advanceTimersByTimeAsync(1_100)));
    expect(pass).toHaveBeenCalledTimes(2);
    await act(async () => {
      const store = createSettingsStore();
      await registerDeviceScope("op", "cand", "https://cloud.example.com", store);
      await registerDeviceScope("op", "cand2", "https://cloud.example.com", store);
      await vi.advanceTimersByTimeAsync(50);
    });
    expect(pass.mock.calls.length).toBeGreaterThanOrEqual(3);
    expect(most).toBe(1);
  });
});
