// What the profile and the service settings keep off a candidate's board, and the arguments the
// board's count and location procedures take.

import { AUTO_ATS_KINDS, MANUAL_ATS_KINDS } from "../ats/atsKinds";
import {
  cleanSearchText,
  payBand,
  pickKey,
  postedCutoff,
  type BoardFilters,
  type LocationPick,
} from "./boardFilters";

export interface BoardFences {
  eligibleForUsPersonRole: boolean | null;
  clearanceIneligible: boolean;
  passedJobIds: string[];
  onlyJobIds: string[] | null;
  workdayEnabled: boolean;
  manualApplyVisible: boolean;
  icimsCanary: boolean;
}

export interface LocationPickSets {
  placeIds: number[];
  states: string[];
}

/**
 * The largest list of excluded ids the main query carries in its address. A longer list is
 * left to the client: every id in the address costs about 40 characters, and servers refuse
 * addresses much beyond 8 KB.
 */
export const EXCLUSION_IN_ADDRESS_MAX = 150;

/** The most ids one `in (...)` read carries; longer lists are read in chunks and merged. */
export const IDS_PER_READ = 150;

export function allowedBoardAts(
  fences: Pick<BoardFences, "workdayEnabled" | "icimsCanary" | "manualApplyVisible">,
): string[] {
  const kinds: string[] = AUTO_ATS_KINDS.filter(
    (k) => fences.workdayEnabled || (k !== "workday" && k !== "oracle"),
  );
  if (fences.icimsCanary && fences.workdayEnabled) kinds.push("icims");
  if (fences.manualApplyVisible) {
    for (const k of MANUAL_ATS_KINDS) if (!kinds.includes(k)) kinds.push(k);
  }
  return kinds;
}

/** The passed ids the query itself excludes, or null when none or too many for one address. */
export function excludedInQuery(fences: BoardFences): string[] | null {
  const ids = fences.passedJobIds;
  return ids.length > 0 && ids.length <= EXCLUSION_IN_ADDRESS_MAX ? ids : null;
}

export function boardRpcArgs(
  candidate: string,
  filters: BoardFilters,
  fences: BoardFences,
  now: number,
): Record<string, unknown> {
  const allowed = allowedBoardAts(fences);
  const q = cleanSearchText(filters.q);
  const bands = filters.payBands.map(payBand);
  const args: Record<string, unknown> = {
    p_user_id: candidate,
    p_ats_types: filters.atsTypes.length > 0 ? filters.atsTypes : allowed,
    p_board_ats: allowed,
    p_q: q === "" ? null : q,
    p_remote: filters.remote.length > 0 ? filters.remote : null,
    p_posted_cutoff: postedCutoff(filters.posted, now),
    p_pay_lows: bands.length > 0 ? bands.map((b) => b.low) : null,
    p_pay_highs: bands.length > 0 ? bands.map((b) => b.high) : null,
    p_include_unstated_pay: filters.includeUnstatedPay,
    p_levels: filters.levels.length > 0 ? filters.levels : null,
    p_sponsorship: filters.sponsorship,
    p_us_person_ineligible: fences.eligibleForUsPersonRole === false,
    // The procedures take the list in the request body, so every passed id fits.
    p_excluded_job_ids: fences.passedJobIds.length > 0 ? fences.passedJobIds : null,
    p_only_job_ids: fences.onlyJobIds,
  };
  if (fences.clearanceIneligible) args.p_clearance_ineligible = true;
  return args;
}

export function locationRpcArgs(
  candidate: string,
  filters: BoardFilters,
  fences: BoardFences,
  sets: LocationPickSets,
  now: number,
): Record<string, unknown> {
  const { p_only_job_ids: _dropped, ...args } = boardRpcArgs(candidate, filters, fences, now);
  return { ...args, p_place_ids: sets.placeIds, p_states: sets.states };
}

/** The picks as the pick-set procedure takes them, in key order, and the cache key. */
export function pickSetRequest(picks: readonly LocationPick[]) {
  const keyed = picks
    .map((p) => ({
      key: p.type === "place" ? `place:${p.placeId}@${p.radiusMi}` : pickKey(p),
      body:
        p.type === "place"
          ? { type: "place", placeId: p.placeId, radiusMi: p.radiusMi }
          : { type: "state", state: p.state },
    }))
    .sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : 0));
  return { key: keyed.map((k) => k.key).join("|"), locations: keyed.map((k) => k.body) };
}

export function pickSetsOf(reply: unknown): LocationPickSets {
  const row = (Array.isArray(reply) ? reply[0] : reply) as
    { place_ids?: unknown; states?: unknown } | undefined;
  const placeIds = Array.isArray(row?.place_ids)
    ? row.place_ids.map(Number).filter((n) => Number.isFinite(n))
    : [];
  const states = Array.isArray(row?.states)
    ? row.states.filter((s): s is string => typeof s === "string")
    : [];
  return { placeIds, states };
}

export interface BandCounts {
  all: number | null;
  sweet_spot: number | null;
  competitive: number | null;
  weak: number | null;
}

export const UNKNOWN_COUNTS: BandCounts = {
  all: null,
  sweet_spot: null,
  competitive: null,
  weak: null,
};

export function bandCountsOf(reply: unknown): BandCounts {
  if (!Array.isArray(reply)) return UNKNOWN_COUNTS;
  const counts: BandCounts = { all: 0, sweet_spot: 0, competitive: 0, weak: 0 };
  for (const row of reply as Array<{ score_band?: unknown; n?: unknown }>) {
    const n = Number(row?.n);
    if (!Number.isFinite(n)) continue;
    counts.all! += n;
    if (
      row.score_band === "sweet_spot" ||
      row.score_band === "competitive" ||
      row.score_band === "weak"
    ) {
      counts[row.score_band] = n;
    }
  }
  return counts;
}

export function chunked<T>(items: readonly T[], size: number): T[][] {
  const out: T[][] = [];
  for (let i = 0; i < items.length; i += size) out.push(items.slice(i, i + size));
  return out;
}
