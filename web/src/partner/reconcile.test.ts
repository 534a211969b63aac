import { describe, expect, it } from "vitest";
import { bookFromPartnerRows } from "./book";
import {
  effectiveCandidate,
  reconcileStep,
  remountKey,
  type EffectiveInputs,
  type ReconcileInputs,
} from "./reconcile";

const book = bookFromPartnerRows([
  { user_id: "marcus", first_name: "Marcus", last_name: "Webb" },
  { user_id: "elena", first_name: "Elena", last_name: "Garcia" },
]);
const operator: ReconcileInputs = {
  mode: "operator",
  book,
  bookLoaded: true,
  bookFailed: false,
  stored: "marcus",
  hookValue: "marcus",
};

describe("reconciling the stored candidate", () => {
  it.each<[string, Partial<ReconcileInputs>, ReturnType<typeof reconcileStep>]>([
    ["a stored candidate in the book stays", {}, { kind: "reconciled" }],
    [
      "a candidate who left the book is replaced by the first of the sorted book",
      { stored: "gone", hookValue: "gone" },
      { kind: "set", candidate: "elena", countsAsSwitch: false },
    ],
    [
      "nothing stored picks the first entry",
      { stored: null, hookValue: null },
      { kind: "set", candidate: "elena", countsAsSwitch: false },
    ],
    [
      "an empty book clears the choice",
      { book: [], stored: "gone" },
      { kind: "set", candidate: null, countsAsSwitch: false },
    ],
    [
      "a book still loading leaves the choice alone",
      { bookLoaded: false, stored: "gone" },
      { kind: "wait" },
    ],
    [
      "a failed book leaves the choice alone",
      { bookFailed: true, stored: "gone" },
      { kind: "wait" },
    ],
    ["waits for the hook to catch up", { hookValue: null }, { kind: "wait" }],
    [
      "a non-operator's leftover candidate is cleared and counts as a switch",
      { mode: "direct", stored: "marcus" },
      { kind: "set", candidate: null, countsAsSwitch: true },
    ],
    [
      "a non-operator with nothing stored",
      { mode: "direct", stored: null },
      { kind: "reconciled" },
    ],
  ])("%s", (_name, change, step) => {
    expect(reconcileStep({ ...operator, ...change })).toEqual(step);
  });
});

describe("the effective candidate", () => {
  const base: EffectiveInputs = {
    accountKnown: true,
    mode: "operator",
    reconciled: true,
    activeCandidate: "marcus",
    sessionUserId: "sam",
  };

  it.each<[string, Partial<EffectiveInputs>, string | null]>([
    ["an operator's active candidate", {}, "marcus"],
    ["an operator with none set works on their own id", { activeCandidate: null }, "sam"],
    ["none before reconciliation", { reconciled: false }, null],
    ["none while the account is unknown", { accountKnown: false }, null],
    ["a candidate works on their own data", { mode: "direct", reconciled: false }, "sam"],
  ])("%s", (_name, change, expected) => {
    expect(effectiveCandidate({ ...base, ...change })).toBe(expected);
  });

  it("keys the pages by switch count and candidate", () => {
    expect(remountKey(2, "marcus")).toBe("2#marcus");
    expect(remountKey(3, "marcus")).not.toBe(remountKey(2, "marcus"));
  });
});
