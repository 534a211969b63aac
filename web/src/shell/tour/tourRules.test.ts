import { describe, expect, it } from "vitest";
import {
  helpItems,
  homeFlagsFromRows,
  parseTourRecord,
  recordClosesTour,
  seenInHomeFlags,
  shouldAutoOpen,
  usableAppVersion,
  usableTimeZone,
} from "./tourRules";

describe("the walkthrough record", () => {
  it.each([
    [{ version: 1, closedAt: "2024-05-01T10:00:00Z", how: "skipped" }, true],
    [{ version: 2, closedAt: "x", how: "finished" }, true],
    [{ version: 1, how: "skipped" }, false],
    [{ version: 0, closedAt: "x", how: "skipped" }, false],
    [{ version: 1.5, closedAt: "x", how: "skipped" }, false],
    [{ version: 1, closedAt: "x", how: "later" }, false],
    [[1, "x", "skipped"], false],
    ["finished", false],
  ])("%j closes the walkthrough: %s", (stored, closes) => {
    expect(recordClosesTour(parseTourRecord(stored))).toBe(closes);
  });
});

describe("opening by itself", () => {
  const closed = { version: 1, closedAt: "x", how: "skipped" as const };
  it.each([
    ["nothing recorded anywhere", { ok: true as const, record: null }, false, false, true],
    ["a local record closes it", { ok: true as const, record: closed }, false, false, false],
    ["another device saw it", { ok: true as const, record: null }, true, false, false],
    ["closed earlier in this frame", { ok: true as const, record: null }, false, true, false],
    ["the local record cannot be read", { ok: false as const }, false, false, false],
  ])("%s", (_name, local, seenElsewhere, closedInThisFrame, opens) => {
    expect(shouldAutoOpen({ local, seenElsewhere, closedInThisFrame })).toBe(opens);
  });

  it("counts the backend's answer as seen only when it names a time", () => {
    expect(seenInHomeFlags({ data: { desktop_tour_seen_at: "2024-05-01" }, error: null })).toBe(
      true,
    );
    expect(seenInHomeFlags({ data: { desktop_tour_seen_at: null }, error: null })).toBe(false);
    expect(seenInHomeFlags({ data: null, error: { message: "down" } })).toBe(false);
    expect(seenInHomeFlags({ data: "odd", error: null })).toBe(false);
  });
});

describe("home flags and help items", () => {
  it("reads each flag only from a row holding exactly true", () => {
    expect(
      homeFlagsFromRows([
        { key: "d2c_desktop_enabled", value: true },
        { key: "candidate_home_enabled", value: "true" },
      ]),
    ).toEqual({ desktop: true, candidateHome: false });
    expect(homeFlagsFromRows([])).toEqual({ desktop: false, candidateHome: false });
  });

  it.each([
    [true, { desktop: true, candidateHome: true }, ["tour", "dashboard"]],
    [true, { desktop: true, candidateHome: false }, ["tour"]],
    [true, { desktop: false, candidateHome: true }, []],
    [false, { desktop: true, candidateHome: true }, []],
  ])("direct %s with %j offers %j", (direct, flags, items) => {
    expect(helpItems(direct, flags)).toEqual(items);
  });
});

describe("what the sign-in mark sends", () => {
  it.each([
    ["UTC", "UTC"],
    ["America/Chicago", "America/Chicago"],
    ["America/Argentina/Buenos_Aires", "America/Argentina/Buenos_Aires"],
    ["Etc/GMT+5", "Etc/GMT+5"],
    ["Europe", null],
    ["America/New York", null],
    [`Area/${"x".repeat(60)}`, null],
    ["Mars/Olympus_Mons", null],
    [undefined, null],
  ])("the zone %s is sent as %s", (zone, sent) => {
    expect(usableTimeZone(zone)).toBe(sent);
  });

  it("sends an app version of 1 to 32 characters", () => {
    expect(usableAppVersion("0.1.0")).toBe("0.1.0");
    expect(usableAppVersion("")).toBeNull();
    expect(usableAppVersion("1".repeat(33))).toBeNull();
    expect(usableAppVersion(7)).toBeNull();
  });
});
