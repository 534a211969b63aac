import { describe, expect, it } from "vitest";
import { defaultBoardFilters } from "./boardFilters";
import { boardSubtitle, emptyState, filterChips, type EmptyInput } from "./boardTexts";
import { payRange } from "./jobCardModel";

const filters = defaultBoardFilters();

describe("board texts", () => {
  it("subtitles of the tabs", () => {
    const base = {
      tab: "all" as const,
      filters,
      passedCount: 3,
      total: 350,
      hasRows: true,
      hiddenUnsupported: 0,
      shown: 187,
      passedShown: 3,
    };
    expect(boardSubtitle(base)).toBe(
      `${(350).toLocaleString()} live postings scored against this profile. The best 187 are below.`,
    );
    expect(boardSubtitle({ ...base, total: 40, shown: 40 })).toBe(
      "40 live postings scored against this profile.",
    );
    expect(boardSubtitle({ ...base, tab: "passed", passedCount: 8, passedShown: 6 })).toBe(
      "8 dismissed postings. 6 of them are among your current matches and show below.",
    );
    expect(boardSubtitle({ ...base, tab: "passed", passedCount: 2, passedShown: 0 })).toBe(
      "2 dismissed postings. None of them is among your current matches.",
    );
    expect(boardSubtitle({ ...base, total: 1, shown: 1, hiddenUnsupported: 2 })).toBe(
      "1 live posting scored against this profile. 2 more hidden, their ATS isn't supported yet.",
    );
    expect(boardSubtitle({ ...base, tab: "passed", filters: { ...filters, posted: "7d" } })).toBe(
      "3 dismissed postings. Your filters do not apply here.",
    );
    expect(boardSubtitle({ ...base, tab: "passed", passedCount: null })).toBe(
      "The dismissed list did not load, so this is not a count of it.",
    );
    expect(boardSubtitle({ ...base, total: null, hasRows: false })).toBe(
      "Ranked postings will appear here once discovery has run.",
    );
  });

  it("one chip per active filter, each without itself", () => {
    const set = {
      ...filters,
      q: " sql ",
      remote: ["Remote" as const, "Hybrid" as const],
      atsTypes: ["lever", "icims"],
      sponsorship: "gold" as const,
    };
    const chips = filterChips(set);
    expect(chips.map((c) => c.label)).toEqual([
      'Search "sql"',
      "Remote or Hybrid",
      "H-1B gold only",
      "Lever or iCIMS",
    ]);
    expect(chips[1]!.without).toEqual({ ...set, remote: [] });
  });

  it.each<[Partial<EmptyInput>, string, string | null]>([
    [{ tab: "passed", passedCount: 0 }, "Nothing dismissed", null],
    [{ tab: "passed", passedReadFailed: true }, "Could not read what was dismissed", null],
    [{ filters: { ...filters, levels: ["Senior"] } }, "Nothing matches these filters", "clear"],
    [{ loadedRows: 12, passedCount: 2 }, "Nothing left on this page", "passed"],
    [{ tab: "weak", loadedRows: 12, bandRows: 0 }, "Nothing in Long shots on this page", "all"],
    [{}, "Nothing ranked yet", null],
  ])("empty state %j", (input, title, action) => {
    const state = emptyState({
      tab: "all",
      filters,
      loadedRows: 0,
      bandRows: 0,
      passedCount: 0,
      passedReadFailed: false,
      hint: null,
      ...input,
    });
    expect(state.title).toBe(title);
    expect(state.action).toBe(action);
  });

  it("the narrowest filter's hint names its count", () => {
    const state = emptyState({
      tab: "competitive",
      filters: { ...filters, levels: ["Senior"] },
      loadedRows: 0,
      bandRows: 0,
      passedCount: 0,
      passedReadFailed: false,
      hint: { label: "Senior", count: 14 },
    });
    expect(state.body).toBe("Senior is the narrowest. 14 in Competitive match without it.");
  });

  it("pay ranges", () => {
    expect(payRange(90_000, 120_000)).toBe("$90k\u2013$120k");
    expect(payRange(null, 150_000)).toBe("?\u2013$150k");
    expect(payRange(500, null)).toBe("$500\u2013?");
  });
});
