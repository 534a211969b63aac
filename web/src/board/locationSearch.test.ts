import { describe, expect, it, vi } from "vitest";
import type { LocationPick } from "./boardFilters";
import { locationOptions } from "./locationOptions";
import { homeLocation, resultHint, type PlaceResult } from "./usPlaces";

const cityResult = (
  placeId: number,
  label: string,
  state: string,
  population: number | null = 5000,
): PlaceResult => ({
  kind: "place",
  placeId,
  label,
  state,
  population,
});

describe("homeLocation", () => {
  it("takes the place whose name matches the city, else the first of that state", async () => {
    const search = vi.fn(async () => [
      cityResult(1, "Portland, OR", "OR"),
      cityResult(2, "St. Paul, MN", "MN"),
      cityResult(3, "Saint Paul Park, MN", "MN"),
    ]);
    expect(await homeLocation("st paul", "mn", search)).toEqual({
      type: "place",
      placeId: 2,
      label: "St. Paul, MN",
      radiusMi: 50,
    });
    expect(search).toHaveBeenCalledWith("st paul MN", 20);
    expect(await homeLocation("Stillwater", "Minnesota", search)).toMatchObject({ placeId: 2 });
  });

  it("falls back to the state pick, and gives nothing for an unknown state", async () => {
    const failing = vi.fn(async () => {
      throw new Error("down");
    });
    const state = { type: "state", state: "OR", label: "Oregon" };
    expect(await homeLocation("Bend", "or", failing)).toEqual(state);
    expect(await homeLocation("", " Oregon ", failing)).toEqual(state);
    expect(await homeLocation("Bend", "Cascadia", failing)).toBeNull();
    expect(await homeLocation("Bend", null, failing)).toBeNull();
  });
});

describe("picker options", () => {
  const home: LocationPick = { type: "place", placeId: 1, label: "Austin, TX", radiusMi: 50 };
  const saved: LocationPick[] = [
    { type: "state", state: "TX", label: "Texas" },
    { type: "place", placeId: 1, label: "Austin, TX", radiusMi: 25 },
  ];

  it("without results: home, then saved picks, never a chosen or repeated key", () => {
    const shown = locationOptions([], home, saved, null);
    expect(shown.map((o) => [o.pick.label, o.hint])).toEqual([
      ["Austin, TX", "Your location"],
      ["Texas", "Saved"],
    ]);
    expect(locationOptions([saved[0]!], home, saved, []).map((o) => o.pick.label)).toEqual([
      "Austin, TX",
    ]);
  });

  it("with results: home first only when it is among them, and each result's hint", () => {
    const results: PlaceResult[] = [
      { kind: "state", state: "TX", label: "Texas" },
      cityResult(1, "Austin, TX", "TX", 974_000),
      cityResult(4, "Houston, TX", "TX", 2_304_580),
      cityResult(5, "Round Rock, TX", "TX", null),
    ];
    const shown = locationOptions([], home, [], results, "en-US");
    expect(shown.map((o) => o.hint)).toEqual(["Your location", "State", "2.3M people", "City"]);
    expect(locationOptions([], home, [], results.slice(2), "en-US")[0]!.isHome).toBe(false);
    expect(resultHint(cityResult(9, "x", "TX", 1_499_500), "en-US")).toBe("1.5M people");
    expect(resultHint(cityResult(9, "x", "TX", 12_345), "en-US")).toBe("12k people");
  });
});
