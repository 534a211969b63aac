import { describe, expect, it, vi } from "vitest";
import { signOutConnectors } from "../../partner/connectorSessions";
import { createStopMemory } from "../../runs/queue/stopMemory";
import type { LaneNotice } from "../../engine/laneRunnerTypes";
import { forgetAccountState, signOut, type AccountEndDeps } from "./accountEnd";

function deps(endRuns: () => Promise<void>) {
  const order: string[] = [];
  const made: AccountEndDeps = {
    endRuns: async () => {
      await endRuns();
      order.push("runs ended");
    },
    signOutConnectors: async () => void order.push("connectors"),
    forgetCandidate: async () => void order.push("candidate"),
    signOutBackend: async () => {
      order.push("backend");
      return { error: null };
    },
    waitMs: 1_000,
  };
  return { made, order };
}

describe("signing out", () => {
  it("lets running lanes end and record under the account before its session goes", async () => {
    const { made, order } = deps(() => new Promise((resolve) => setTimeout(resolve, 50)));
    await signOut(made);
    expect(order).toEqual(["runs ended", "connectors", "candidate", "backend"]);
  });

  it("signs out at once when no lane is running", async () => {
    vi.useFakeTimers();
    try {
      const { made, order } = deps(async () => {});
      made.waitMs = 20_000;
      await signOut(made);
      expect(order).toEqual(["runs ended", "connectors", "candidate", "backend"]);
      expect(vi.getTimerCount()).toBe(0);
    } finally {
      vi.useRealTimers();
    }
  });

  it("signs out after the wait when a lane does not end, and when a step fails", async () => {
    vi.useFakeTimers();
    vi.spyOn(console, "warn").mockImplementation(() => {});
    try {
      const { made, order } = deps(() => new Promise(() => {}));
      made.signOutConnectors = async () => {
        throw new Error("platform unreachable");
      };
      const done = signOut(made);
      await vi.advanceTimersByTimeAsync(1_000);
      await done;
      expect(order).toEqual(["candidate", "backend"]);
    } finally {
      vi.useRealTimers();
      vi.restoreAllMocks();
    }
  });

  it("removes every connector session kept on the device, and nothing else", async () => {
    const kept = new Map<string, string>([
      ["pelbrook.tovren.auth", "{}"],
      ["pelbrook.northwind%2estaffing.auth", "{}"],
      ["pelbrook.acme.auth-code-verifier", "x"],
      ["pelbrook.appearance", "dark"],
      ["sb-127-auth-token", "{}"],
    ]);
    const storage = {
      get length() {
        return kept.size;
      },
      key: (i: number) => [...kept.keys()][i] ?? null,
      removeItem: (key: string) => void kept.delete(key),
    } as Storage;
    await signOutConnectors(storage);
    expect([...kept.keys()]).toEqual(["pelbrook.appearance", "sb-127-auth-token"]);
  });

  it("forgets a stop the earlier account's last lanes report after its frame went", async () => {
    let send: (notice: LaneNotice) => void = () => {};
    const stops = createStopMemory((listener) => {
      send = listener;
      return () => {};
    });
    let endLanes = () => {};
    const ended = new Promise<void>((resolve) => (endLanes = resolve));
    forgetAccountState({ endRuns: () => ended }, stops);
    send({ type: "stop", stop: "session-rejected-during-run", title: "Batch stopped" });
    expect(stops.unread()).toBe(true);
    endLanes();
    await ended;
    await Promise.resolve();
    await Promise.resolve();
    expect(stops.unread()).toBe(false);
  });
});
