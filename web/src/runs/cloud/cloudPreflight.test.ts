import { describe, expect, it } from "vitest";
import type { CandidateGate, GateReadiness } from "../../engine/candidateGate";
import type { GateAnswer } from "../../engine/laneRunnerTypes";
import { cloudPreflight } from "./cloudPreflight";

const gateOf = (answer: GateAnswer, readiness?: GateReadiness): CandidateGate =>
  Object.assign(async () => answer, {
    lastReadiness: () => readiness,
    lastBook: () => null,
  });

const gap: GateReadiness = {
  structural: true,
  message: "Add a work history first.",
  readyGate: true,
};

describe("cloud preflight", () => {
  it.each([
    ["the gate passes the same candidate", gateOf({ ok: true, candidate: "c1" }), true],
    ["the gate answers another candidate", gateOf({ ok: true, candidate: "c2" }), false],
    ["the candidate switched", gateOf({ ok: false, stop: "switched" }, gap), false],
    [
      "a structural gap with the ready gate on",
      gateOf({ ok: false, stop: "profile-missing-structural" }, gap),
      "Add a work history first.",
    ],
    [
      "a structural gap with the ready gate off",
      gateOf({ ok: false, stop: "profile-missing-structural" }, { ...gap, readyGate: false }),
      false,
    ],
  ])("%s", async (_, gate, expected) => {
    expect(await cloudPreflight(gate)("c1")).toBe(expected);
  });
});
