import { describe, expect, it } from "vitest";
import {
  initialHistoryState,
  makeNavigationSessionId,
  NAVIGATION_TAG_MEMBER as TAG,
  pushedHistoryState,
  readNavigationTag,
  replacedHistoryState,
} from "./navigationTag";
import { createSessionHistory } from "./useSessionHistory";

const tag = (sessionId: unknown, index: unknown, version: unknown = 1) => ({
  [TAG]: { version, sessionId, index },
});

describe("reading a navigation tag", () => {
  it.each([
    ["a valid tag", tag("s", 2), { version: 1, sessionId: "s", index: 2 }],
    ["no state", null, null],
    ["an array state", [tag("s", 0)], null],
    ["a tag that is an array", { [TAG]: [1, "s", 0] }, null],
    ["version 2", tag("s", 0, 2), null],
    ["a blank session id", tag("  ", 0), null],
    ["a session id that is no text", tag(7, 0), null],
    ["a negative index", tag("s", -1), null],
    ["a fractional index", tag("s", 1.5), null],
  ])("%s", (_name, state, expected) => {
    expect(readNavigationTag(state)).toEqual(expected);
  });
});

describe("tagging history entries", () => {
  it("three pushes from a fresh start count 1, 2, 3 after the initial 0; a replace keeps the index", () => {
    let state: unknown = initialHistoryState(null, "run-1");
    const indexes = [readNavigationTag(state)!.index];
    for (const page of ["/queue", "/history", "/profile"]) {
      state = pushedHistoryState(state, { page }, "run-1");
      indexes.push(readNavigationTag(state)!.index);
    }
    expect(indexes).toEqual([0, 1, 2, 3]);

    const replaced = replacedHistoryState(
      { ...(state as object), keep: true },
      { extra: 1 },
      "run-1",
    );
    expect(readNavigationTag(replaced)!.index).toBe(3);
    expect(replaced).toMatchObject({ page: "/profile", keep: true, extra: 1 });
  });

  it("an entry left by an earlier run of the web view restarts the count at 0", () => {
    const leftOver = { scroll: 40, ...tag("run-0", 7) };
    expect(readNavigationTag(initialHistoryState(leftOver, "run-1"))).toEqual({
      version: 1,
      sessionId: "run-1",
      index: 0,
    });
    expect(initialHistoryState(leftOver, "run-1")).toMatchObject({ scroll: 40 });
    expect(readNavigationTag(pushedHistoryState(leftOver, null, "run-1"))!.index).toBe(0);
    expect(readNavigationTag(replacedHistoryState(leftOver, null, "run-1"))!.index).toBe(0);
  });

  it("the initial form keeps this run's own tag", () => {
    expect(readNavigationTag(initialHistoryState(tag("run-1", 4), "run-1"))!.index).toBe(4);
  });

  it("a pushed entry takes only the given state, not the current entry's members", () => {
    expect(pushedHistoryState({ old: 1, ...tag("r", 0) }, [1, 2], "r")).toEqual(tag("r", 1));
  });

  it("refuses a blank session id", () => {
    for (const make of [
      () => initialHistoryState(null, " "),
      () => pushedHistoryState(null, null, ""),
      () => replacedHistoryState(null, null, "\t"),
    ]) {
      expect(make).toThrow("Navigation session id must not be empty");
    }
  });

  it("drives the window's history: the URL stays on initialise and follows navigate", () => {
    window.history.replaceState(null, "", "/start");
    const history = createSessionHistory("run-9");
    history.initialise();
    expect(window.location.pathname).toBe("/start");
    history.navigate("/queue");
    history.navigate("/history", { state: { from: "queue" } });
    expect(window.location.pathname).toBe("/history");
    expect(window.history.state).toMatchObject({ from: "queue", ...tag("run-9", 2) });
    history.navigate("/profile", { replace: true });
    expect(window.history.state).toMatchObject({ from: "queue", ...tag("run-9", 2) });
  });
});

describe("the navigation session id", () => {
  it("is a random UUID, or a time-and-chance text without the crypto service", () => {
    expect(makeNavigationSessionId({ randomUUID: () => "uuid-1" })).toBe("uuid-1");
    expect(
      makeNavigationSessionId(
        {},
        () => 1700,
        () => 0.25,
      ),
    ).toBe("desktop-1700-0.25");
  });
});
