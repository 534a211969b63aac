// The board's filter set: options, defaults, cleaning of stored values and the edits of the
// location picks. Pure data; the store and the screens live elsewhere.

import { ATS_KINDS } from "../ats/atsKinds";

const ALL_ATS_KINDS: readonly string[] = ATS_KINDS.map((kind) => kind.value);

export const REMOTE_OPTIONS = ["Remote", "Hybrid", "On-site"] as const;
export const LEVEL_OPTIONS = ["Entry", "Mid-Level", "Senior", "Lead", "Executive"] as const;
export type RemoteOption = (typeof REMOTE_OPTIONS)[number];
export type LevelOption = (typeof LEVEL_OPTIONS)[number];

export const POSTED_OPTIONS = [
  { value: "any", label: "Any time", days: null },
  { value: "24h", label: "Past 24 hours", days: 1 },
  { value: "3d", label: "Past 3 days", days: 3 },
  { value: "7d", label: "Past 7 days", days: 7 },
  { value: "14d", label: "Past 14 days", days: 14 },
] as const;
export type PostedOption = (typeof POSTED_OPTIONS)[number]["value"];

export const PAY_BANDS = [
  { id: "u60", label: "Under $60k", low: 0, high: 59_999 },
  { id: "60_90", label: "$60k to $90k", low: 60_000, high: 89_999 },
  { id: "90_120", label: "$90k to $120k", low: 90_000, high: 119_999 },
  { id: "120_150", label: "$120k to $150k", low: 120_000, high: 149_999 },
  { id: "150_200", label: "$150k to $200k", low: 150_000, high: 199_999 },
  { id: "200_250", label: "$200k to $250k", low: 200_000, high: 249_999 },
  { id: "250p", label: "$250k+", low: 250_000, high: 2_080_000 },
] as const;
export type PayBandId = (typeof PAY_BANDS)[number]["id"];

export const SPONSORSHIP_OPTIONS = [
  { value: "any", label: "Any" },
  { value: "sponsors", label: "Sponsors H-1B" },
  { value: "gold", label: "H-1B gold only" },
] as const;
export type SponsorshipOption = (typeof SPONSORSHIP_OPTIONS)[number]["value"];

export const RADIUS_OPTIONS = [10, 25, 50, 100] as const;
export type RadiusMi = (typeof RADIUS_OPTIONS)[number];
export const DEFAULT_RADIUS_MI: RadiusMi = 50;
export const MAX_LOCATION_PICKS = 20;
const MAX_LABEL_LENGTH = 80;

export type LocationPick =
  | { type: "place"; placeId: number; label: string; radiusMi: RadiusMi }
  | { type: "state"; state: string; label: string };

export type LocationMode = "local_first" | "strict";

export interface BoardFilters {
  q: string;
  remote: RemoteOption[];
  posted: PostedOption;
  payBands: PayBandId[];
  includeUnstatedPay: boolean;
  levels: LevelOption[];
  sponsorship: SponsorshipOption;
  atsTypes: string[];
  locations: LocationPick[];
  locationMode: LocationMode;
}

export function defaultBoardFilters(): BoardFilters {
  return {
    q: "",
    remote: [],
    posted: "any",
    payBands: [],
    includeUnstatedPay: true,
    levels: [],
    sponsorship: "any",
    atsTypes: [],
    locations: [],
    locationMode: "local_first",
  };
}

export const pickKey = (pick: LocationPick): string =>
  pick.type === "place" ? `place:${pick.placeId}` : `state:${pick.state}`;

export const pickText = (pick: LocationPick): string =>
  pick.type === "place" ? `${pick.label} · ${pick.radiusMi} mi` : pick.label;

/** Search text as the queries use it: no wildcard characters, one blank per run, 80 at most. */
export function cleanSearchText(q: string): string {
  return q.replace(/[*%_]/g, "").trim().replace(/\s+/g, " ").slice(0, MAX_LABEL_LENGTH);
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

function allowedList<T extends string>(value: unknown, allowed: readonly string[]): T[] {
  if (!Array.isArray(value)) return [];
  const out: T[] = [];
  for (const entry of value) {
    if (typeof entry === "string" && allowed.includes(entry) && !out.includes(entry as T)) {
      out.push(entry as T);
    }
  }
  return out;
}

function oneOf<T extends string>(value: unknown, allowed: readonly T[], fallback: T): T {
  return typeof value === "string" && (allowed as readonly string[]).includes(value)
    ? (value as T)
    : fallback;
}

/** One stored pick, cleaned, or null when it cannot be read. */
export function cleanPick(value: unknown): LocationPick | null {
  if (!isRecord(value) || typeof value.label !== "string") return null;
  const label = value.label.trim().replace(/\s+/g, " ").slice(0, MAX_LABEL_LENGTH);
  if (label === "") return null;
  if (value.type === "place") {
    const id = value.placeId;
    if (typeof id !== "number" || !Number.isSafeInteger(id) || id <= 0) return null;
    const radius = RADIUS_OPTIONS.includes(value.radiusMi as RadiusMi)
      ? (value.radiusMi as RadiusMi)
      : DEFAULT_RADIUS_MI;
    return { type: "place", placeId: id, label, radiusMi: radius };
  }
  if (value.type === "state") {
    if (typeof value.state !== "string" || !/^[A-Za-z]{2}$/.test(value.state)) return null;
    return { type: "state", state: value.state.toUpperCase(), label };
  }
  return null;
}

/** Stored picks, cleaned: unreadable entries and repeated keys dropped, at most twenty. */
export function cleanPicks(value: unknown): LocationPick[] {
  if (!Array.isArray(value)) return [];
  const picks: LocationPick[] = [];
  const seen = new Set<string>();
  for (const entry of value) {
    if (picks.length >= MAX_LOCATION_PICKS) break;
    const pick = cleanPick(entry);
    if (!pick || seen.has(pickKey(pick))) continue;
    seen.add(pickKey(pick));
    picks.push(pick);
  }
  return picks;
}

export const cleanLocationMode = (value: unknown): LocationMode =>
  value === "strict" ? "strict" : "local_first";

/** Any stored value as a valid filter set; what an older version or a hand edit left is cleaned. */
export function sanitizeBoardFilters(
  stored: unknown,
  atsKinds: readonly string[] = ALL_ATS_KINDS,
): BoardFilters {
  if (!isRecord(stored)) return defaultBoardFilters();
  return {
    q: typeof stored.q === "string" ? stored.q : "",
    remote: allowedList<RemoteOption>(stored.remote, REMOTE_OPTIONS),
    posted: oneOf(
      stored.posted,
      POSTED_OPTIONS.map((o) => o.value),
      "any",
    ),
    payBands: allowedList<PayBandId>(
      stored.payBands,
      PAY_BANDS.map((b) => b.id),
    ),
    includeUnstatedPay: stored.includeUnstatedPay !== false,
    levels: allowedList<LevelOption>(stored.levels, LEVEL_OPTIONS),
    sponsorship: oneOf(
      stored.sponsorship,
      SPONSORSHIP_OPTIONS.map((o) => o.value),
      "any",
    ),
    atsTypes: allowedList<string>(stored.atsTypes, atsKinds),
    locations: cleanPicks(stored.locations),
    locationMode: cleanLocationMode(stored.locationMode),
  };
}

export function addPick(picks: readonly LocationPick[], pick: LocationPick): LocationPick[] {
  if (picks.length >= MAX_LOCATION_PICKS || picks.some((p) => pickKey(p) === pickKey(pick))) {
    return [...picks];
  }
  return [...picks, pick];
}

export const removePick = (picks: readonly LocationPick[], key: string): LocationPick[] =>
  picks.filter((p) => pickKey(p) !== key);

export const setPickRadius = (
  picks: readonly LocationPick[],
  key: string,
  radiusMi: RadiusMi,
): LocationPick[] =>
  picks.map((p) => (p.type === "place" && pickKey(p) === key ? { ...p, radiusMi } : p));

export function activeFilterCount(filters: BoardFilters): number {
  return [
    cleanSearchText(filters.q) !== "",
    filters.remote.length > 0,
    filters.posted !== "any",
    filters.payBands.length > 0,
    filters.levels.length > 0,
    filters.sponsorship !== "any",
    filters.atsTypes.length > 0,
    filters.locations.length > 0,
  ].filter(Boolean).length;
}

/** Same picks in the same order with the same radii. */
export function samePicks(a: readonly LocationPick[], b: readonly LocationPick[]): boolean {
  return (
    a.length === b.length &&
    a.every((p, i) => {
      const q = b[i]!;
      return pickKey(p) === pickKey(q) && pickText(p) === pickText(q);
    })
  );
}

export const postedCutoff = (posted: PostedOption, now: number): string | null => {
  const days = POSTED_OPTIONS.find((o) => o.value === posted)?.days ?? null;
  return days === null ? null : new Date(now - days * 86_400_000).toISOString();
};

export const payBand = (id: PayBandId) => PAY_BANDS.find((b) => b.id === id)!;
