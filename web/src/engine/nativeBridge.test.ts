import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "../host/testing/hostFake";
import * as bridge from "./nativeBridge";

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost();
});
afterEach(() => host.uninstall());

describe("host commands", () => {
  const cases: Array<[string, () => Promise<unknown>, string, unknown]> = [
    [
      "workerHealth sends no params key",
      bridge.workerHealth,
      "bridge_request",
      { method: "health" },
    ],
    [
      "cancelRun sends the client run id",
      () => bridge.cancelRun("run-1"),
      "bridge_request",
      { method: "cancel", params: { client_run_id: "run-1" } },
    ],
    [
      "listRuns without run ids sends an empty list",
      () => bridge.listRuns({ operatorUserId: "op", candidateUserId: "cand" }),
      "list_runs",
      { operatorUserId: "op", candidateUserId: "cand", localRunIds: [] },
    ],
    [
      "listRuns passes the run ids",
      () =>
        bridge.listRuns({ operatorUserId: "op", candidateUserId: "cand", localRunIds: ["a", "b"] }),
      "list_runs",
      { operatorUserId: "op", candidateUserId: "cand", localRunIds: ["a", "b"] },
    ],
    ["listRuns without a query sends no arguments", () => bridge.listRuns(), "list_runs", {}],
    ["openPath", () => bridge.openPath("/runs/apply_1"), "open_path", { path: "/runs/apply_1" }],
    ["appDataDir", bridge.appDataDir, "app_data_dir", {}],
    ["bridgeDiagnostics", bridge.bridgeDiagnostics, "bridge_diagnostics", {}],
  ];

  it.each(cases)("%s", async (_name, call, cmd, payload) => {
    await call();
    expect(host.calls).toEqual([{ cmd, payload }]);
  });

  it("resolves with the worker's result unchanged", async () => {
    host.handle("bridge_request", () => ({ status: "ok", version: "1.4.0", extra: [1] }));
    await expect(bridge.workerHealth()).resolves.toEqual({
      status: "ok",
      version: "1.4.0",
      extra: [1],
    });
  });
});

describe("failures", () => {
  it("passes the host's text on unchanged, as a string", async () => {
    host.handle("bridge_request", () => {
      throw 'failed to spawn bridge ("node"): No such file or directory';
    });
    await expect(bridge.workerHealth()).rejects.toBe(
      'failed to spawn bridge ("node"): No such file or directory',
    );
  });

  it.each([
    ["bridge exited (exit code 1: TypeError: x is undefined); the next request restarts it", true],
    ["bridge exited; the next request restarts it", true],
    [new Error("bridge exited (137)"), true],
    ["bridge not started", false],
    ["bridge response channel dropped", false],
    [undefined, false],
  ])("isBridgeExit(%j) is %s", (failure, expected) => {
    expect(bridge.isBridgeExit(failure)).toBe(expected);
  });
});

describe("onBridgeEvent", () => {
  it("delivers every worker event until the subscription ends", async () => {
    const seen = vi.fn();
    const stop = await bridge.onBridgeEvent(seen);
    host.emit("bridge_event", { request_id: "run-1", event: "run_started", data: {} });
    host.emit("bridge_log", "a stderr line");
    stop();
    host.emit("bridge_event", { request_id: "run-1", event: "run_completed", data: {} });
    expect(seen.mock.calls).toEqual([[{ request_id: "run-1", event: "run_started", data: {} }]]);
  });
});
