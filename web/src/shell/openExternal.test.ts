import { afterEach, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "../host/testing/hostFake";
import { openExternal } from "./openExternal";

let host: FakeHost | undefined;
afterEach(() => {
  host?.uninstall();
  vi.restoreAllMocks();
});

it("asks the host to open the address in the system browser", async () => {
  host = installFakeHost();
  const open = vi.spyOn(window, "open").mockImplementation(() => null);
  await openExternal("https://example.org/home");
  expect(host.callsOf("plugin:shell|open")).toEqual([{ path: "https://example.org/home" }]);
  expect(open).not.toHaveBeenCalled();
});

it("falls back to a new window without opener or referrer, and never fails", async () => {
  host = installFakeHost({ failures: { "plugin:shell|open": "not allowed" } });
  const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
  const open = vi.spyOn(window, "open").mockImplementation(() => {
    throw new Error("blocked");
  });
  await expect(openExternal("https://example.org/home")).resolves.toBeUndefined();
  expect(open).toHaveBeenCalledWith("https://example.org/home", "_blank", "noopener,noreferrer");
  expect(warn).toHaveBeenCalledWith(
    "[openExternal] shell open failed; falling back to window.open",
    "not allowed",
  );
});
