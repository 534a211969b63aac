import { afterEach, describe, expect, it } from "vitest";
import { installFakeHost, type FakeHost } from "../host/testing/hostFake";
import { createSettingsStore } from "./settingsStore";

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

function setup(settings: Record<string, unknown> = {}) {
  host = installFakeHost({ storeFiles: { "settings.json": settings } });
  return { host, store: createSettingsStore() };
}

describe("opening", () => {
  it("loads settings.json once, without options, for all calls", async () => {
    const { host, store } = setup({ a: 1 });
    await Promise.all([store.get("a"), store.get("b"), store.set("c", 3)]);
    expect(host.callsOf("plugin:store|load")).toEqual([{ path: "settings.json" }]);
  });

  it("shares a failed opening with every later call", async () => {
    host = installFakeHost({ failures: { "plugin:store|load": "store plugin unavailable" } });
    const store = createSettingsStore();
    await expect(store.get("config")).rejects.toBe("store plugin unavailable");
    host.handle("plugin:store|load", () => 1);
    await expect(store.set("config", {})).rejects.toBe("store plugin unavailable");
    expect(host.callsOf("plugin:store|load")).toHaveLength(1);
  });
});

describe("get", () => {
  it.each([
    ["a stored value", { k: { lanes: 2 } }, { lanes: 2 }],
    ["a stored false", { k: false }, false],
    ["a stored null, as for a missing key", { k: null }, undefined],
    ["a missing key", {}, undefined],
  ])("returns %s", async (_name, settings, expected) => {
    const { store } = setup(settings);
    expect(await store.get("k")).toEqual(expected);
  });
});

describe("set", () => {
  it("saves the file before it completes", async () => {
    const { host, store } = setup();
    await store.set("signed_in_before", true);
    expect(host.savedSettings()).toEqual({ signed_in_before: true });
  });

  it("fails when the save fails", async () => {
    const { host, store } = setup();
    host.handle("plugin:store|save", () => {
      throw "disk full";
    });
    await expect(store.set("k", 1)).rejects.toBe("disk full");
  });
});

describe("removal", () => {
  it("delete hides the key for the rest of the run but leaves the file until a save", async () => {
    const { host, store } = setup({ caseload: { a: 1 }, keep: 1 });
    await store.delete("caseload");
    expect(await store.get("caseload")).toBeUndefined();
    expect(host.savedSettings()).toEqual({ caseload: { a: 1 }, keep: 1 });
    await store.set("other", 2);
    expect(host.savedSettings()).toEqual({ keep: 1, other: 2 });
  });

  it("deleteAndSave takes the keys out of the file itself", async () => {
    const { host, store } = setup({
      caseload: { a: 1 },
      caseload_active: "x",
      recruiter_links: {},
      keep: 1,
    });
    await store.deleteAndSave("caseload", "caseload_active", "recruiter_links");
    expect(host.savedSettings()).toEqual({ keep: 1 });
  });

  it("deleteAndSave fails when the save fails, so callers can retry", async () => {
    const { host, store } = setup({ caseload: { a: 1 } });
    host.handle("plugin:store|save", () => {
      throw "permission denied";
    });
    await expect(store.deleteAndSave("caseload")).rejects.toBe("permission denied");
    expect(host.savedSettings()).toEqual({ caseload: { a: 1 } });
  });
});
