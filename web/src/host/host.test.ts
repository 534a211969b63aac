import { afterEach, describe, expect, it, vi } from "vitest";
import { assetUrl, HOST_UNAVAILABLE, invoke, listen } from "./host";
import { installFakeHost, type FakeHost } from "./testing/hostFake";

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

describe("invoke", () => {
  it("sends {cmd, payload} and resolves with the reply", async () => {
    host = installFakeHost({ dataDir: "/data/pelbrook" });
    await expect(invoke("app_data_dir")).resolves.toBe("/data/pelbrook");
    await invoke("open_path", { path: "/tmp/x" });
    expect(host.calls).toEqual([
      { cmd: "app_data_dir", payload: {} },
      { cmd: "open_path", payload: { path: "/tmp/x" } },
    ]);
  });

  it("rejects with the host's error text as a plain string", async () => {
    host = installFakeHost({ failures: { app_log_dir: "unknown path" } });
    await expect(invoke("app_log_dir")).rejects.toBe("unknown path");
  });

  it("turns an Error rejection from the web view into its message text", async () => {
    host = installFakeHost();
    host.handle("app_data_dir", () => {
      throw new Error("bridge exited; the next request restarts it");
    });
    await expect(invoke("app_data_dir")).rejects.toBe(
      "bridge exited; the next request restarts it",
    );
  });

  it("rejects an unknown command instead of leaving it pending", async () => {
    host = installFakeHost();
    await expect(invoke("no_such_command")).rejects.toBe("unknown command: no_such_command");
  });

  it("rejects when the page runs outside the desktop host", async () => {
    await expect(invoke("app_data_dir")).rejects.toBe(HOST_UNAVAILABLE);
  });
});

describe("listen", () => {
  it("fans a dispatched event out to its listeners until they unlisten", () => {
    host = installFakeHost();
    const first = vi.fn();
    const second = vi.fn();
    const other = vi.fn();
    const unlistenFirst = listen("bridge_event", first);
    const unlistenSecond = listen("bridge_event", second);
    const unlistenOther = listen("deep-link://new-url", other);

    host.emit("bridge_event", { request_id: "r1", event: "step", data: 1 });
    unlistenFirst();
    host.emit("bridge_event", { request_id: "r1", event: "step", data: 2 });

    expect(first.mock.calls).toEqual([[{ request_id: "r1", event: "step", data: 1 }]]);
    expect(second).toHaveBeenCalledTimes(2);
    expect(other).not.toHaveBeenCalled();
    unlistenSecond();
    unlistenOther();
  });

  it("keeps delivering to the other listeners when one throws", () => {
    host = installFakeHost();
    vi.spyOn(console, "error").mockImplementation(() => {});
    const after = vi.fn();
    const unlistenBad = listen("bridge_log", () => {
      throw new Error("boom");
    });
    const unlistenAfter = listen("bridge_log", after);
    host.emit("bridge_log", "line");
    expect(after).toHaveBeenCalledWith("line");
    unlistenBad();
    unlistenAfter();
  });
});

describe("assetUrl", () => {
  it("percent-encodes the whole absolute path under asset://localhost/", () => {
    expect(assetUrl("/home/a b/runs/x#1/resume.pdf")).toBe(
      "asset://localhost/%2Fhome%2Fa%20b%2Fruns%2Fx%231%2Fresume.pdf",
    );
  });
});
