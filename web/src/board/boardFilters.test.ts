import { describe, expect, it } from "vitest";
import {
  activeFilterCount,
  addPick,
  defaultBoardFilters,
  sanitizeBoardFilters,
  setPickRadius,
  type LocationPick,
} from "./boardFilters";
import { filtersFromMap, mapWithFilters } from "./boardFilterStore";

const place = (placeId: number, radiusMi: unknown = 50) => ({
  type: "place",
  placeId,
  label: `Place ${placeId}`,
  radiusMi,
});

describe("sanitizeBoardFilters", () => {
  it.each([[null], ["text"], [[1, 2]], [42]])("gives the defaults for %j", (stored) => {
    expect(sanitizeBoardFilters(stored)).toEqual(defaultBoardFilters());
  });

  it("cleans values an older version or a hand edit left", () => {
    const cleaned = sanitizeBoardFilters({
      q: 7,
      remote: ["Remote", "Remote", "Moon", "Hybrid"],
      posted: "30d",
      payBands: ["u60", "huge"],
      includeUnstatedPay: "no",
      levels: ["Senior", "Intern"],
      sponsorship: "platinum",
      atsTypes: ["lever", "unknown", "icims", "lever"],
      locations: [place(5, 30), { type: "state", state: "ny", label: "  New   York " }],
      locationMode: "STRICT",
    });
    expect(cleaned).toEqual({
      q: "",
      remote: ["Remote", "Hybrid"],
      posted: "any",
      payBands: ["u60"],
      includeUnstatedPay: true,
      levels: ["Senior"],
      sponsorship: "any",
      atsTypes: ["lever", "icims"],
      locations: [
        { type: "place", placeId: 5, label: "Place 5", radiusMi: 50 },
        { type: "state", state: "NY", label: "New York" },
      ],
      locationMode: "local_first",
    });
    expect(
      sanitizeBoardFilters({ includeUnstatedPay: false, locationMode: "strict" }),
    ).toMatchObject({
      includeUnstatedPay: false,
      locationMode: "strict",
    });
  });

  it("drops unreadable picks and repeated keys, and keeps at most twenty", () => {
    const stored = [
      place(0),
      place(-3),
      place(1.5),
      { type: "place", placeId: 9, label: "   " },
      { type: "state", state: "NYC", label: "x" },
      { type: "county", label: "x" },
      { type: "state", state: "tx", label: "Texas" },
      { type: "state", state: "TX", label: "Texas again" },
      ...Array.from({ length: 25 }, (_, i) => place(100 + i, 25)),
    ];
    const { locations } = sanitizeBoardFilters({ locations: stored });
    expect(locations).toHaveLength(20);
    expect(locations[0]).toEqual({ type: "state", state: "TX", label: "Texas" });
    expect(locations[1]).toEqual({ type: "place", placeId: 100, label: "Place 100", radiusMi: 25 });
    const long = sanitizeBoardFilters({ locations: [{ ...place(1), label: "x".repeat(200) }] });
    expect(long.locations[0]!.label).toHaveLength(80);
  });
});

describe("picks and counts", () => {
  const picks = Array.from({ length: 20 }, (_, i) => place(i + 1) as LocationPick);

  it("adding a present key or a twenty-first pick changes nothing; radius by key", () => {
    expect(addPick(picks, place(3, 10) as LocationPick)).toEqual(picks);
    expect(addPick(picks, place(99) as LocationPick)).toHaveLength(20);
    const moved = setPickRadius(picks.slice(0, 2), "place:2", 100);
    expect(moved.map((p) => (p.type === "place" ? p.radiusMi : null))).toEqual([50, 100]);
  });

  it("counts each active dimension once; the pay switch and the mode never count", () => {
    const filters = {
      ...defaultBoardFilters(),
      q: " *%_ ",
      includeUnstatedPay: false,
      locationMode: "strict" as const,
    };
    expect(activeFilterCount(filters)).toBe(0);
    expect(
      activeFilterCount({
        ...filters,
        q: "data",
        remote: ["Remote", "Hybrid"],
        posted: "7d",
        payBands: ["u60"],
        levels: ["Entry"],
        sponsorship: "gold",
        atsTypes: ["lever"],
        locations: [picks[0]!],
      }),
    ).toBe(8);
  });
});

describe("the stored map", () => {
  const seed = { picks: [place(7) as LocationPick], mode: "strict" as const };

  it("a stored entry decides; without one the saved locations seed the filters", () => {
    const stored = filtersFromMap({ c1: { posted: "3d" } }, "c1", seed);
    expect(stored).toMatchObject({ decided: true, filters: { posted: "3d", locations: [] } });
    const seeded = filtersFromMap({}, "c1", seed);
    expect(seeded.decided).toBe(false);
    expect(seeded.filters).toMatchObject({ locations: seed.picks, locationMode: "strict" });
    expect(filtersFromMap({}, "c1", null).filters).toEqual(defaultBoardFilters());
  });

  it("clearing removes the entry unless the candidate has saved locations", () => {
    const map = { c1: { posted: "3d" }, c2: { q: "x" } };
    expect(mapWithFilters(map, "c1", defaultBoardFilters(), false)).toEqual({ c2: { q: "x" } });
    expect(mapWithFilters(map, "c1", defaultBoardFilters(), true).c1).toEqual(
      defaultBoardFilters(),
    );
    const unstatedOff = { ...defaultBoardFilters(), includeUnstatedPay: false };
    expect(mapWithFilters(map, "c1", unstatedOff, false).c1).toEqual(unstatedOff);
  });
});
