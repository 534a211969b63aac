import { act, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { describe, expect, it, vi } from "vitest";
import { NO_DOWNLOAD, tallyDownload } from "./updateProgress";
import { updateButton, updateStatusLine, type UpdateView } from "./updateTexts";
import { UpdaterProvider, useUpdater, type UpdateService } from "./UpdaterProvider";
import type { AvailableUpdate } from "./updaterTypes";

const update: AvailableUpdate = {
  version: "1.3.0",
  currentVersion: "1.2.0",
  date: null,
  body: "",
  rawJson: {},
  rid: 4,
};

function tally(messages: unknown[]): number[] {
  let state = NO_DOWNLOAD;
  return messages.map((message) => (state = tallyDownload(state, message)).percent);
}

describe("download progress", () => {
  it("rounds the received share of the total", () => {
    expect(
      tally([
        { event: "Started", data: { contentLength: 1000 } },
        { event: "Progress", data: { chunkLength: 333 } },
        { event: "Progress", data: { chunkLength: 333 } },
        { event: "Progress", data: { chunkLength: 334 } },
      ]),
    ).toEqual([0, 33, 67, 100]);
  });

  it("stays at 0 without a total until the download finishes", () => {
    expect(
      tally([
        { event: "Started", data: { contentLength: null } },
        { event: "Progress", data: { chunkLength: 5000 } },
        { event: "Finished" },
      ]),
    ).toEqual([0, 0, 100]);
  });

  it("ignores garbage", () => {
    expect(tally([null, "Progress", { event: "Progress", data: { chunkLength: "9" } }])).toEqual([
      0, 0, 0,
    ]);
  });
});

function controlledService() {
  let finishInstall!: () => void;
  let failInstall!: (error: unknown) => void;
  let report: (message: unknown) => void = () => undefined;
  const service = {
    check: vi.fn<UpdateService["check"]>(async () => update),
    downloadAndInstall: vi.fn<UpdateService["downloadAndInstall"]>(
      (_update, onProgress = () => undefined) =>
        new Promise<void>((resolve, reject) => {
          report = onProgress;
          finishInstall = resolve;
          failInstall = reject;
        }),
    ),
    restart: vi.fn<UpdateService["restart"]>(async () => undefined),
  };
  const wrapper = ({ children }: { children: ReactNode }) => (
    <UpdaterProvider service={service}>{children}</UpdaterProvider>
  );
  const { result } = renderHook(() => useUpdater(), { wrapper });
  return {
    service,
    result,
    report: (message: unknown) => act(async () => report(message)),
    finish: () => act(async () => finishInstall()),
    fail: (error: unknown) => act(async () => failInstall(error)),
  };
}

describe("the update flow", () => {
  it("checks, downloads with progress, installs and restarts; a second press starts nothing", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const flow = controlledService();
    await act(() => flow.result.current.checkNow());
    expect(flow.result.current.status).toBe("available");

    act(() => void flow.result.current.install());
    act(() => void flow.result.current.install());
    expect(flow.service.downloadAndInstall).toHaveBeenCalledTimes(1);
    expect(flow.result.current).toMatchObject({ status: "downloading", progress: 0 });

    await flow.report({ event: "Started", data: { contentLength: 1000 } });
    await flow.report({ event: "Progress", data: { chunkLength: 333 } });
    expect(flow.result.current.progress).toBe(33);
    await flow.report({ event: "Finished" });
    expect(flow.result.current.status).toBe("installing");
    await flow.finish();
    expect(flow.service.restart).toHaveBeenCalledTimes(1);
  });

  it("a failed install leaves the update for a retry", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const flow = controlledService();
    await act(() => flow.result.current.checkNow());
    act(() => void flow.result.current.install());
    await flow.fail("the update was not installed: signature mismatch");
    expect(flow.result.current).toMatchObject({ status: "error", available: update });
    act(() => void flow.result.current.install());
    expect(flow.service.downloadAndInstall).toHaveBeenCalledTimes(2);
  });

  it("a check that finds nothing clears an offered update; a failed one keeps it", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const flow = controlledService();
    await act(() => flow.result.current.checkNow());
    flow.service.check.mockRejectedValueOnce("the update server answered with status 500");
    await act(() => flow.result.current.checkNow());
    expect(flow.result.current).toMatchObject({ status: "error", available: update });
    flow.service.check.mockResolvedValueOnce(null);
    await act(() => flow.result.current.checkNow());
    expect(flow.result.current).toMatchObject({ status: "idle", available: null });
  });

  it("fails outside its provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => renderHook(() => useUpdater())).toThrow(
      "useUpdater must be used inside UpdaterProvider",
    );
  });
});

describe("the Updates section's texts", () => {
  const view = (over: Partial<UpdateView>): UpdateView => ({
    status: "idle",
    available: null,
    progress: 0,
    checkedThisVisit: false,
    ...over,
  });
  it.each([
    [{}, "Check for updates", "Check for updates", false],
    [{ checkedThisVisit: true }, "You're up to date", "Check for updates", false],
    [{ status: "checking" as const }, "Checking…", "Check for updates", false],
    [
      { status: "available" as const, available: update },
      "Update 1.3.0 is ready to install",
      "Install and restart",
      true,
    ],
    [
      { status: "downloading" as const, available: update, progress: 42 },
      "Downloading update 1.3.0… 42%",
      "Downloading 42%",
      true,
    ],
    [
      { status: "installing" as const, available: update },
      "Installing update 1.3.0…",
      "Installing…",
      true,
    ],
    [
      { status: "error" as const, available: update },
      "Update 1.3.0 couldn't be installed. Try again.",
      "Retry install",
      true,
    ],
    [{ status: "error" as const }, "Update check failed. Try again.", "Check for updates", false],
  ])("%j", (over, line, label, primary) => {
    expect(updateStatusLine(view(over))).toBe(line);
    expect(updateButton(view(over))).toMatchObject({ label, primary });
  });
});
