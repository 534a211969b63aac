import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { archOf, createRuntimeInfo, platformOf, WORKER_HEALTH_WAIT_MS } from "./runtimeInfo";

const LINUX_UA = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("runtime facts", () => {
  it("a hung worker holds the facts back only for the bounded wait, and is asked again next time", async () => {
    const workerHealth = vi
      .fn<() => Promise<{ version?: unknown }>>()
      .mockReturnValueOnce(new Promise(() => {}))
      .mockResolvedValueOnce({ version: "2.3.1" });
    const read = createRuntimeInfo({
      appVersion: async () => "1.4.0",
      workerHealth,
      userAgent: () => LINUX_UA,
    });
    let first: unknown;
    void read().then((info) => (first = info));
    await vi.advanceTimersByTimeAsync(WORKER_HEALTH_WAIT_MS - 1);
    expect(first).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    expect(first).toEqual({
      appVersion: "1.4.0",
      workerVersion: undefined,
      platform: "linux",
      arch: "x86_64",
      releaseChannel: "stable",
    });
    expect((await read()).workerVersion).toBe("2.3.1");
    // A complete answer is kept for the rest of the page.
    await read();
    expect(workerHealth).toHaveBeenCalledTimes(2);
  });

  it("a failing version read leaves only that fact empty", async () => {
    const read = createRuntimeInfo({
      appVersion: () => Promise.reject("no app plugin"),
      workerHealth: async () => ({ version: "2.3.1" }),
      userAgent: () => "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)",
    });
    expect(await read()).toMatchObject({
      appVersion: undefined,
      workerVersion: "2.3.1",
      platform: "macos",
    });
  });

  it.each([
    ["Mozilla/5.0 (Windows NT 10.0; Win64; x64)", "windows", "x86_64"],
    ["Mozilla/5.0 (X11; Linux aarch64)", "linux", "arm64"],
    ["Mozilla/5.0 (Macintosh; ARM64 Mac OS X)", "macos", "arm64"],
    ["Mozilla/5.0 (X11; FreeBSD i386)", "unknown", undefined],
  ])("%s is %s on %s", (ua, platform, arch) => {
    expect([platformOf(ua), archOf(ua)]).toEqual([platform, arch]);
  });
});
