import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { BookEntry } from "../partner/book";
import { createCandidateGate, type CandidateGateDeps, type GateReadiness } from "./candidateGate";

const entry = (user_id: string) => ({ user_id }) as BookEntry;
const ready: GateReadiness = { structural: false, message: "", readyGate: false };
const never = <T>() => new Promise<T>(() => {});

let active: string | null;
let announce: ReturnType<typeof vi.fn<(text: string) => void>>;
let warn: { mock: { calls: unknown[][] }; mockRestore(): void };
const deps = (over: Partial<CandidateGateDeps> = {}): CandidateGateDeps => ({
  sessionUserId: () => "op",
  activeCandidate: async () => active,
  isOperator: () => true,
  readBook: async () => [entry("c1")],
  readReadiness: async () => ready,
  announce,
  ...over,
});

beforeEach(() => {
  vi.useFakeTimers();
  active = "c1";
  announce = vi.fn<(text: string) => void>();
  warn = vi.spyOn(console, "warn").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  warn.mockRestore();
});

const settle = async <T>(promise: Promise<T>) => {
  await vi.advanceTimersByTimeAsync(8_000);
  return promise;
};

describe("candidate gate", () => {
  it("answers the current candidate when everything holds", async () => {
    expect(await createCandidateGate(deps())("c1")).toEqual({ ok: true, candidate: "c1" });
  });

  it.each([
    [
      "a candidate missing from a fresh book",
      { readBook: async () => [entry("c2")] },
      "reassigned",
    ],
    [
      "a structural profile gap",
      { readReadiness: async () => ({ ...ready, structural: true }) },
      "profile-missing-structural",
    ],
  ])("stops for %s", async (_name, over, stop) => {
    expect(await createCandidateGate(deps(over))("c1")).toEqual({ ok: false, stop });
  });

  it("stops with empty-book for an operator without candidates who picked nobody", async () => {
    active = null;
    expect(await createCandidateGate(deps({ readBook: async () => [] }))("op")).toEqual({
      ok: false,
      stop: "empty-book",
    });
  });

  it("stops with switched when the user picks another candidate while the profile is read", async () => {
    const gate = createCandidateGate(
      deps({
        readReadiness: async () => {
          active = "c2";
          return ready;
        },
        readBook: async () => [entry("c1"), entry("c2")],
      }),
    );
    expect(await gate("c1")).toEqual({ ok: false, stop: "switched" });
  });

  it("judges nothing for a user without a membership", async () => {
    active = null;
    const readBook = vi.fn(async () => []);
    const gate = createCandidateGate(deps({ isOperator: () => false, readBook }));
    expect(await gate("op")).toEqual({ ok: true, candidate: "op" });
    expect(readBook).not.toHaveBeenCalled();
  });

  it("a book read that times out twice logs twice and toasts once; an in-time read re-arms the toast", async () => {
    let slow = true;
    const gate = createCandidateGate(
      deps({ readBook: () => (slow ? never() : Promise.resolve([entry("c1")])) }),
    );
    expect(await settle(gate("c1"))).toEqual({ ok: true, candidate: "c1" });
    await settle(gate("c1"));
    expect(
      warn.mock.calls.filter((c) => String(c[0]).includes("book read timed out")),
    ).toHaveLength(2);
    expect(announce.mock.calls).toEqual([
      ["Your candidate list could not be read in time, so this run started without that check."],
    ]);
    slow = false;
    await gate("c1");
    slow = true;
    await settle(gate("c1"));
    expect(announce).toHaveBeenLastCalledWith(
      "Your candidate list could not be read in time, so this run started on the last list that was read.",
    );
  });

  it("a late book read falls back to the list the page already read", async () => {
    const gate = createCandidateGate(
      deps({ readBook: never, knownBook: () => [entry("c1"), entry("c2")] }),
    );
    expect(await settle(gate("c1"))).toEqual({ ok: true, candidate: "c1" });
    expect(gate.lastBook()).toEqual([entry("c1"), entry("c2")]);
    expect(announce).toHaveBeenCalledWith(
      "Your candidate list could not be read in time, so this run started on the last list that was read.",
    );
  });

  it("a late profile read falls back to the last readiness of that candidate with the ready gate off", async () => {
    let read: () => Promise<GateReadiness | null> = async () => ({ ...ready, readyGate: true });
    const gate = createCandidateGate(deps({ readReadiness: () => read() }));
    await gate("c1");
    read = never;
    expect(await settle(gate("c1"))).toEqual({ ok: true, candidate: "c1" });
    expect(announce).toHaveBeenCalledWith(
      "The candidate's profile could not be read in time, so this run used the last profile check.",
    );
    expect(gate.lastReadiness("c1")?.readyGate).toBe(true);
  });
});
