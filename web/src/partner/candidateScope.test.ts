import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "../host/testing/hostFake";
import { createSettingsStore } from "../shell/settingsStore";
import { createActiveCandidate, scopeFor, scopeQuery } from "./candidateScope";

let host: FakeHost | undefined;
afterEach(() => {
  host?.uninstall();
  vi.restoreAllMocks();
});

describe("the active candidate", () => {
  it("loads the stored value once, then persists each change before telling subscribers", async () => {
    host = installFakeHost({ storeFiles: { "settings.json": { active_candidate: "c1" } } });
    const active = createActiveCandidate(createSettingsStore());
    expect(await Promise.all([active.get(), active.get()])).toEqual(["c1", "c1"]);
    expect(host.callsOf("plugin:store|get")).toHaveLength(1);

    const heard: string[] = [];
    active.subscribe((value) =>
      heard.push(`first:${value}:${String(host!.savedSettings().active_candidate)}`),
    );
    const stop = active.subscribe((value) => heard.push(`second:${value}`));
    await active.set("c2");
    stop();
    await active.set(null);
    expect(heard).toEqual(["first:c2:c2", "second:c2", "first:null:null"]);
    expect(await active.get()).toBeNull();
  });

  it("works in memory when the store is unavailable", async () => {
    host = installFakeHost({ failures: { "plugin:store|load": "store unavailable" } });
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const active = createActiveCandidate(createSettingsStore());
    expect(await active.get()).toBeNull();
    const listener = vi.fn();
    active.subscribe(listener);
    await active.set("c3");
    expect(await active.get()).toBe("c3");
    expect(listener).toHaveBeenCalledWith("c3");
    expect(warn.mock.calls.map(([text]) => text)).toEqual([
      "[candidateScope] store unavailable; active candidate is in-memory for this session",
      "[candidateScope] failed to persist active candidate",
    ]);
  });
});

describe("scopes", () => {
  it("targets another user by filter, and the signed-in user by session", () => {
    expect(scopeFor("me", "c1")).toEqual({ userId: "c1", enforcedBy: "filter" });
    expect(scopeFor("me", "me")).toEqual({ userId: "me", enforcedBy: "session" });
    expect(scopeFor("me", null)).toEqual({ userId: "me", enforcedBy: "session" });
  });

  it("adds the filter on the given column", () => {
    const query = { eq: vi.fn(() => query) };
    scopeQuery(query, { userId: "c1", enforcedBy: "filter" });
    scopeQuery(query, { userId: "c1", enforcedBy: "filter" }, "candidate_user_id");
    expect(query.eq.mock.calls).toEqual([
      ["user_id", "c1"],
      ["candidate_user_id", "c1"],
    ]);
  });
});
