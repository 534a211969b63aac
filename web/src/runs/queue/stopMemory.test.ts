import { describe, expect, it, vi } from "vitest";
import type { LaneNotice } from "../../engine/laneRunnerTypes";
import { createStopMemory } from "./stopMemory";

function setup() {
  let send: (notice: LaneNotice) => void = () => {};
  const made = createStopMemory((listener) => {
    send = listener;
    return () => {};
  });
  return { memory: made, send: (notice: LaneNotice) => send(notice) };
}

const gateStop: LaneNotice = {
  type: "stop",
  stop: "profile-missing-structural",
  title: "Batch stopped",
};

describe("the stop the queue page missed", () => {
  it("keeps the last stop while the page is not shown and hands it over once when it is", () => {
    const { memory, send } = setup();
    const told = vi.fn();
    memory.subscribe(told);
    send({ type: "batch-finished" });
    send({ type: "deferred", url: "u", reason: "r", parked: false });
    expect(memory.unread()).toBe(false);
    send({ type: "bridge-crash", interrupted: 1 });
    send(gateStop);
    expect(memory.unread()).toBe(true);
    expect(memory.attach()).toEqual(gateStop);
    expect(memory.unread()).toBe(false);
    expect(told).toHaveBeenCalledTimes(3);
    // While the page is shown its own toasts say it; nothing is kept.
    send({ type: "skip", reason: "no-session" });
    expect(memory.unread()).toBe(false);
    memory.detach();
    send({ type: "skip", reason: "partner-unknown" });
    expect(memory.unread()).toBe(false);
    send({ type: "skip", reason: "recruiter-mismatch" });
    expect(memory.attach()).toEqual({ type: "skip", reason: "recruiter-mismatch" });
    expect(memory.attach()).toBeNull();
  });

  it("forgets an unread stop when the account ends", () => {
    const { memory, send } = setup();
    send(gateStop);
    memory.forget();
    expect(memory.unread()).toBe(false);
    expect(memory.attach()).toBeNull();
  });
});
