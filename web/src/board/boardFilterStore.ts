// The board's filters per candidate under "board_filters" in settings.json: what a stored map
// gives, and what a change writes back.

import {
  activeFilterCount,
  defaultBoardFilters,
  sanitizeBoardFilters,
  type BoardFilters,
  type LocationMode,
  type LocationPick,
} from "./boardFilters";

/** The candidate's saved locations with their mode; null when none are saved. */
export interface LocationSeed {
  picks: LocationPick[];
  mode: LocationMode;
}

export type FilterMap = Record<string, unknown>;

export const asFilterMap = (stored: unknown): FilterMap =>
  typeof stored === "object" && stored !== null && !Array.isArray(stored)
    ? { ...(stored as FilterMap) }
    : {};

/** A stored entry is the candidate's own decision; without one, saved locations seed it. */
export function filtersFromMap(
  map: FilterMap,
  candidate: string,
  seed: LocationSeed | null,
): { filters: BoardFilters; decided: boolean } {
  if (Object.prototype.hasOwnProperty.call(map, candidate)) {
    return { filters: sanitizeBoardFilters(map[candidate]), decided: true };
  }
  const filters = defaultBoardFilters();
  if (seed && seed.picks.length > 0) {
    filters.locations = [...seed.picks];
    filters.locationMode = seed.mode;
  }
  return { filters, decided: false };
}

/**
 * The map after a change. A candidate back at the plain defaults loses the entry, unless they
 * have saved locations: the entry then keeps the seed from coming back.
 */
export function mapWithFilters(
  map: FilterMap,
  candidate: string,
  filters: BoardFilters,
  hasSavedLocations: boolean,
): FilterMap {
  const next = { ...map };
  if (activeFilterCount(filters) === 0 && filters.includeUnstatedPay && !hasSavedLocations) {
    delete next[candidate];
  } else {
    next[candidate] = filters;
  }
  return next;
}
