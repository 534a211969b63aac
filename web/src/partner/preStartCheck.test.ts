import { afterEach, describe, expect, it, vi } from "vitest";
import { bookFromPartnerRows } from "./book";
import {
  bookCheck,
  candidateStopReason,
  lastBookCheck,
  withTimeout,
  type StopReasonInputs,
} from "./preStartCheck";

const book = bookFromPartnerRows([{ user_id: "u1", first_name: "Ann" }]);

describe("the operator's pre-start check", () => {
  const base: StopReasonInputs = {
    startCandidate: "u1",
    currentCandidate: "u1",
    picked: true,
    inBook: true,
    bookSize: 1,
  };

  it.each<[string, Partial<StopReasonInputs>, string | null]>([
    ["the same candidate, still in the book", {}, null],
    ["a switch comes before anything else", { currentCandidate: "u2", inBook: false }, "switched"],
    ["a picked candidate missing from a fresh book", { inBook: false }, "reassigned"],
    ["nobody picked, an empty book", { picked: false, inBook: false, bookSize: 0 }, "empty-book"],
    ["nobody picked, not in a non-empty book", { picked: false, inBook: false }, "no-candidate"],
    ["an unknown answer stops nothing", { inBook: null }, null],
    ["no start candidate is no switch", { startCandidate: null, currentCandidate: "u9" }, null],
  ])("%s", (_name, change, reason) => {
    expect(candidateStopReason({ ...base, ...change })).toBe(reason);
  });

  it("a fresh book proves absence; the last book only proves presence", () => {
    expect(bookCheck(book, "u2")).toEqual({ inBook: false, bookSize: 1 });
    expect(bookCheck(null, "u1")).toEqual({ inBook: null, bookSize: null });
    expect(lastBookCheck(book, "u1")).toEqual({ inBook: true, bookSize: 1 });
    expect(lastBookCheck(book, "u2")).toEqual({ inBook: null, bookSize: 1 });
    expect(lastBookCheck(null, "u2")).toEqual({ inBook: null, bookSize: null });
  });
});

describe("withTimeout", () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it("answers the value in time, or a time-out after 8 seconds, and clears its timer", async () => {
    vi.useFakeTimers();
    expect(await withTimeout(Promise.resolve(3))).toEqual({ timedOut: false, value: 3 });
    expect(vi.getTimerCount()).toBe(0);

    const late = withTimeout(new Promise(() => undefined));
    await vi.advanceTimersByTimeAsync(7_999);
    let settled = false;
    void late.then(() => (settled = true));
    await Promise.resolve();
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(await late).toEqual({ timedOut: true });
    expect(vi.getTimerCount()).toBe(0);
  });
});
