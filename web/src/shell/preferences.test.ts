import { afterEach, describe, expect, it } from "vitest";
import { installFakeHost, type FakeHost } from "../host/testing/hostFake";
import {
  effectivePreferences,
  lanesOf,
  PREFERENCE_DEFAULTS,
  type Preferences,
  removeLegacyAiKey,
  runOnOf,
  writePreferences,
} from "./preferences";
import { createSettingsStore } from "./settingsStore";

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

function storeWith(config: unknown) {
  host = installFakeHost({
    storeFiles: { "settings.json": config === undefined ? {} : { config } },
  });
  return createSettingsStore();
}

describe("defaults", () => {
  it("an empty config reads as the thirteen defaults", () => {
    const effective = effectivePreferences({}, 10);
    expect(Object.keys(effective)).toHaveLength(13);
    expect(effective).toEqual(PREFERENCE_DEFAULTS);
    expect(effective).toMatchObject({ ats_adapters_enabled: true, lanes: 3, min_coverage: 90 });
  });

  it.each([
    ["not a record", "lanes=4"],
    ["a list", [1, 2]],
    ["null", null],
  ])("a config that is %s reads as all defaults", (_name, stored) => {
    expect(effectivePreferences(stored, 10)).toEqual(PREFERENCE_DEFAULTS);
  });

  it("takes members of the right type and defaults the others one by one", () => {
    const effective = effectivePreferences(
      { dry_run: true, headless: "yes", letter_salutation: "Dear team", ats_adapters_enabled: 0 },
      10,
    );
    expect(effective).toMatchObject({
      dry_run: true,
      headless: false,
      letter_salutation: "Dear team",
      ats_adapters_enabled: true,
    });
    expect(effectivePreferences({ ats_adapters_enabled: false }, 10).ats_adapters_enabled).toBe(
      false,
    );
  });
});

describe("ranges", () => {
  it.each([
    [{ lanes: 50 }, 10, 10],
    [{ lanes: 0 }, 10, 1],
    [{ lanes: 2.7 }, 10, 2],
    [{}, 10, 3],
    [{ lanes: "4" }, 10, 1],
    [{ lanes: Number.POSITIVE_INFINITY }, 10, 1],
    [{ lanes: 12 }, Number.NaN, 10],
    [{ lanes: 5 }, 4, 4],
  ])("lanes of %j under a limit of %s is %s", (record, limit, expected) => {
    expect(lanesOf(record as Preferences, limit)).toBe(expected);
  });

  it.each([
    [{ max_cost_usd: 0.01 }, "max_cost_usd", 0.1],
    [{ max_cost_usd: 25 }, "max_cost_usd", 10],
    [{ max_cost_usd: 2.34 }, "max_cost_usd", 2.3],
    [{ min_coverage: 140 }, "min_coverage", 100],
    [{ min_coverage: -5 }, "min_coverage", 0],
    [{ cloud_lanes: 11 }, "cloud_lanes", 10],
    [{ cloud_lanes: 0.5 }, "cloud_lanes", 1],
  ] as const)("%j is used as %s %s", (record, member, expected) => {
    expect(effectivePreferences(record, 10)[member]).toBe(expected);
  });

  it.each([
    [{ run_on: "cloud" }, "cloud"],
    [{ run_on: "Cloud" }, "laptop"],
    [{ run_on: "server" }, "laptop"],
    [{}, "laptop"],
  ])("run_on of %j runs on the %s", (record, expected) => {
    expect(runOnOf(record)).toBe(expected);
  });
});

describe("writing", () => {
  it("lays changes over the record stored at the moment of writing, without the legacy key", async () => {
    const store = storeWith({ lanes: 4, headless: true, openai_api_key: "sk-old" });
    await writePreferences(store, { dry_run: true });
    await writePreferences(store, { run_on: "cloud" });
    expect(host!.savedSettings().config).toEqual({
      lanes: 4,
      headless: true,
      dry_run: true,
      run_on: "cloud",
    });
  });

  it("starts from an empty record when the stored one is malformed", async () => {
    const store = storeWith(["not", "a", "record"]);
    await writePreferences(store, { lanes: 2 });
    expect(host!.savedSettings().config).toEqual({ lanes: 2 });
  });

  it("the start-up clean-up rewrites a config holding the legacy key, once", async () => {
    const store = storeWith({ openai_api_key: "sk-old", lanes: 4 });
    expect(await removeLegacyAiKey(store)).toBe(true);
    expect(host!.savedSettings().config).toEqual({ lanes: 4 });
    expect(await removeLegacyAiKey(store)).toBe(false);
    expect(host!.callsOf("plugin:store|set")).toHaveLength(1);
  });

  it("the start-up clean-up leaves a config without the legacy key untouched", async () => {
    const store = storeWith({ lanes: 4 });
    expect(await removeLegacyAiKey(store)).toBe(false);
    expect(host!.callsOf("plugin:store|set")).toEqual([]);
  });
});
