// The US place search behind the location picker, and the candidate's home as a pick.

import { backendClient, type BackendClient } from "../shell/backendClient";
import { DEFAULT_RADIUS_MI, type LocationPick } from "./boardFilters";
import { stateCode, US_STATES } from "./usStates";

export type PlaceResult =
  | { kind: "place"; placeId: number; state: string; label: string; population: number | null }
  | { kind: "state"; state: string; label: string };

export type PlaceSearch = (text: string, limit?: number) => Promise<PlaceResult[]>;

interface PlaceRow {
  kind?: unknown;
  place_id?: unknown;
  state?: unknown;
  label?: unknown;
  population?: unknown;
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");

export function placeResultOf(row: PlaceRow): PlaceResult {
  if (row.kind === "place" && row.place_id !== null && row.place_id !== undefined) {
    const population = Number(row.population);
    return {
      kind: "place",
      placeId: Number(row.place_id),
      state: text(row.state),
      label: text(row.label),
      population: row.population === null || !Number.isFinite(population) ? null : population,
    };
  }
  return { kind: "state", state: text(row.state), label: text(row.label) };
}

export function searchUsPlacesWith(client: BackendClient): PlaceSearch {
  return async (query, limit = 8) => {
    const trimmed = query.trim();
    if (trimmed.length < 2) return [];
    const { data, error } = await client.rpc("us_places_search", { p_q: trimmed, p_limit: limit });
    if (error) throw new Error(error.message);
    return Array.isArray(data) ? (data as PlaceRow[]).map(placeResultOf) : [];
  };
}

export const searchUsPlaces: PlaceSearch = searchUsPlacesWith(backendClient);

export const pickOfResult = (result: PlaceResult): LocationPick =>
  result.kind === "place"
    ? { type: "place", placeId: result.placeId, label: result.label, radiusMi: DEFAULT_RADIUS_MI }
    : { type: "state", state: result.state, label: result.label };

/** Lower case; periods and apostrophes gone; other runs outside a-z and 0-9 one blank. */
export const normalizePlaceName = (name: string): string =>
  name
    .toLowerCase()
    .replace(/[.'\u2019]/g, "")
    .replace(/[^a-z0-9]+/g, " ")
    .trim();

/** Where the candidate lives as a pick: the best place of the city in its state, else the state. */
export async function homeLocation(
  city: string | null | undefined,
  state: string | null | undefined,
  search: PlaceSearch = searchUsPlaces,
): Promise<LocationPick | null> {
  const code = stateCode(typeof state === "string" ? state : "");
  if (!code) return null;
  const statePick: LocationPick = { type: "state", state: code, label: US_STATES[code]! };
  const cityText = typeof city === "string" ? city.trim() : "";
  if (cityText === "") return statePick;
  try {
    const results = await search(`${cityText} ${code}`, 20);
    const places = results.filter(
      (r): r is Extract<PlaceResult, { kind: "place" }> => r.kind === "place" && r.state === code,
    );
    const wanted = normalizePlaceName(cityText);
    const exact = places.find(
      (r) => normalizePlaceName(r.label.replace(/,\s*[A-Z]{2}$/, "")) === wanted,
    );
    const chosen = exact ?? places[0];
    return chosen ? pickOfResult(chosen) : statePick;
  } catch {
    return statePick;
  }
}

/** The hint beside a search result in the picker. */
export function resultHint(result: PlaceResult, locale?: string): string {
  if (result.kind === "state") return "State";
  const population = result.population;
  if (population === null) return "City";
  if (population >= 1_000_000) return `${(population / 1_000_000).toFixed(1)}M people`;
  return `${Math.round(population / 1000).toLocaleString(locale)}k people`;
}
