// What the location picker offers under its text box.

import { pickKey, type LocationPick } from "./boardFilters";
import { pickOfResult, resultHint, type PlaceResult } from "./usPlaces";

export interface LocationOption {
  pick: LocationPick;
  hint: string;
  isHome: boolean;
}

/**
 * Without results: the home, then the saved picks. With results: the home when one result is
 * it, then every result. Picks already chosen, and a key seen before, are never offered.
 */
export function locationOptions(
  picks: readonly LocationPick[],
  home: LocationPick | null,
  saved: readonly LocationPick[],
  results: readonly PlaceResult[] | null,
  locale?: string,
): LocationOption[] {
  const taken = new Set(picks.map(pickKey));
  const out: LocationOption[] = [];
  const offer = (pick: LocationPick, hint: string, isHome = false) => {
    const key = pickKey(pick);
    if (taken.has(key)) return;
    taken.add(key);
    out.push({ pick, hint, isHome });
  };
  if (!results || results.length === 0) {
    if (home) offer(home, "Your location", true);
    for (const pick of saved) offer(pick, "Saved");
    return out;
  }
  const resultPicks = results.map(pickOfResult);
  if (home && resultPicks.some((p) => pickKey(p) === pickKey(home))) {
    offer(home, "Your location", true);
  }
  results.forEach((result, i) => offer(resultPicks[i]!, resultHint(result, locale)));
  return out;
}
