// The board's reads from the hosted backend: the ranked rows, rows by id, location hits, band
// and facet counts and the count of one filter set. Every read is restricted to the candidate.

import type { BackendClient } from "../shell/backendClient";
import { procedures, tables } from "../shell/hostedBackend";
import { scopeQuery, type CandidateScope } from "../partner/candidateScope";
import {
  cleanSearchText,
  payBand,
  postedCutoff,
  type BoardFilters,
  type LocationPick,
} from "./boardFilters";
import {
  allowedBoardAts,
  bandCountsOf,
  boardRpcArgs,
  chunked,
  excludedInQuery,
  IDS_PER_READ,
  locationRpcArgs,
  pickSetRequest,
  pickSetsOf,
  UNKNOWN_COUNTS,
  type BandCounts,
  type BoardFences,
  type LocationPickSets,
} from "./boardFences";
import { compareBoardRows } from "./boardRules";
import { MATCH_ROW_COLUMNS, type MatchRow } from "./matchRow";
import { selectRows } from "./selectRows";

export const BOARD_LIMIT = 200;

/** The filter methods the board's queries use, whatever the row type. */
interface Filterable<Q> {
  eq(column: string, value: unknown): Q;
  in(column: string, values: readonly unknown[]): Q;
  gte(column: string, value: unknown): Q;
  not(column: string, operator: string, value: unknown): Q;
  or(filters: string, options?: { referencedTable?: string }): Q;
}

const quoted = (text: string) => `"${text.replace(/\\/g, "\\\\").replace(/"/g, '\\"')}"`;

/** The filters of the board's main query (no order or limit), applied to any select. */
export function applyBoardFilters<Q extends Filterable<Q>>(
  query: Q,
  filters: BoardFilters,
  fences: BoardFences,
  now: number,
  onlyIds: readonly string[] | null = fences.onlyJobIds,
): Q {
  let q = query;
  const text = cleanSearchText(filters.q);
  if (text !== "") {
    const x = quoted(`*${text}*`);
    q = q.or(`title.ilike.${x},company.ilike.${x}`, { referencedTable: "jobs" });
  }
  if (filters.remote.length > 0) q = q.in("jobs.remote_type", filters.remote);
  const cutoff = postedCutoff(filters.posted, now);
  if (cutoff) q = q.gte("jobs.posted_at", cutoff);
  if (filters.payBands.length > 0) {
    const terms = filters.payBands.map((id) => {
      const band = payBand(id);
      return `and(pay_annual_low.lte.${band.high},pay_annual_high.gte.${band.low})`;
    });
    if (filters.includeUnstatedPay) terms.unshift("pay_annual_low.is.null");
    q = q.or(terms.join(","), { referencedTable: "jobs" });
  }
  if (filters.levels.length > 0) q = q.in("jobs.experience_level", filters.levels);
  if (filters.sponsorship === "sponsors") q = q.eq("jobs.sponsors_h1b", "yes");
  if (filters.sponsorship === "gold") q = q.eq("jobs.h1b_tier", "gold");
  const allowed = allowedBoardAts(fences);
  q = q.in("jobs.ats_type", filters.atsTypes.length > 0 ? filters.atsTypes : allowed);
  q = q.in("jobs.board_ats", allowed);
  q = q.or("closed_at.is.null,is_active.is.true", { referencedTable: "jobs" });
  if (fences.eligibleForUsPersonRole === false) q = q.eq("jobs.requires_us_person", false);
  if (fences.clearanceIneligible) q = q.eq("jobs.requires_active_clearance", false);
  if (onlyIds) q = q.in("job_id", onlyIds);
  else {
    const excluded = excludedInQuery(fences);
    if (excluded) q = q.not("job_id", "in", `(${excluded.join(",")})`);
  }
  return q;
}

const rowsOf = (data: unknown): MatchRow[] => (Array.isArray(data) ? (data as MatchRow[]) : []);

async function mainQueryPart(
  client: BackendClient,
  scope: CandidateScope,
  filters: BoardFilters,
  fences: BoardFences,
  now: number,
  signal: AbortSignal,
  onlyIds: readonly string[] | null,
): Promise<MatchRow[]> {
  const query = applyBoardFilters(
    scopeQuery(selectRows(client, tables.userJobMatches, MATCH_ROW_COLUMNS), scope),
    filters,
    fences,
    now,
    onlyIds,
  );
  const { data, error } = await query
    .order("rank_tier", { ascending: true })
    .order("score", { ascending: false })
    .limit(BOARD_LIMIT)
    .abortSignal(signal);
  if (error) throw error;
  return rowsOf(data);
}

/**
 * The ranked rows. A list of only-these ids (the Passed tab) is read in chunks, so any number of
 * passed roles fits in the request addresses; the chunks are merged in board order.
 */
export async function readMainRows(
  client: BackendClient,
  scope: CandidateScope,
  filters: BoardFilters,
  fences: BoardFences,
  now: number,
  signal: AbortSignal,
): Promise<MatchRow[]> {
  if (!fences.onlyJobIds) return mainQueryPart(client, scope, filters, fences, now, signal, null);
  if (fences.onlyJobIds.length === 0) return [];
  const parts = await Promise.all(
    chunked(fences.onlyJobIds, IDS_PER_READ).map((ids) =>
      mainQueryPart(client, scope, filters, fences, now, signal, ids),
    ),
  );
  return parts.flat().sort(compareBoardRows).slice(0, BOARD_LIMIT);
}

/** Rows of the given jobs, in chunks; the caller orders them. */
export async function readRowsByIds(
  client: BackendClient,
  scope: CandidateScope,
  ids: readonly string[],
  signal: AbortSignal,
): Promise<MatchRow[]> {
  const parts = await Promise.all(
    chunked(ids, IDS_PER_READ).map(async (chunk) => {
      const { data, error } = await scopeQuery(
        selectRows(client, tables.userJobMatches, MATCH_ROW_COLUMNS),
        scope,
      )
        .in("job_id", chunk)
        .limit(BOARD_LIMIT)
        .abortSignal(signal);
      if (error) throw error;
      return rowsOf(data);
    }),
  );
  return parts.flat();
}

const pickSetCache = new Map<string, Promise<LocationPickSets>>();

/** The service's expansion of the picks, kept for the page's life; failures are not kept. */
export function readPickSets(
  client: BackendClient,
  picks: readonly LocationPick[],
): Promise<LocationPickSets> {
  const { key, locations } = pickSetRequest(picks);
  let pending = pickSetCache.get(key);
  if (!pending) {
    pending = (async () => {
      const { data, error } = await client.rpc(procedures.locationPickSets, {
        p_locations: locations,
      });
      if (error) throw error;
      return pickSetsOf(data);
    })();
    pickSetCache.set(key, pending);
    pending.catch(() => pickSetCache.delete(key));
  }
  return pending;
}

/** Location hits as rows, in hit order, each marked local or remote. */
export async function readLocationRows(
  client: BackendClient,
  scope: CandidateScope,
  filters: BoardFilters,
  fences: BoardFences,
  sets: LocationPickSets,
  now: number,
  signal: AbortSignal,
): Promise<MatchRow[]> {
  const { data, error } = await client
    .rpc(procedures.boardLocationRows, {
      ...locationRpcArgs(scope.userId, filters, fences, sets, now),
      p_limit: BOARD_LIMIT,
    })
    .abortSignal(signal);
  if (error) throw error;
  const hits = Array.isArray(data) ? (data as Array<{ job_id: string; is_local: boolean }>) : [];
  if (hits.length === 0) return [];
  const rows = await readRowsByIds(
    client,
    scope,
    hits.map((h) => h.job_id),
    signal,
  );
  const byId = new Map(rows.map((r) => [r.job_id, r]));
  return hits.flatMap((hit) => {
    const row = byId.get(hit.job_id);
    return row
      ? [{ ...row, nearby: hit.is_local === true ? ("local" as const) : ("remote" as const) }]
      : [];
  });
}

export async function readBandCounts(
  client: BackendClient,
  scope: CandidateScope,
  filters: BoardFilters,
  fences: BoardFences,
  sets: LocationPickSets | null,
  now: number,
  signal: AbortSignal,
): Promise<BandCounts> {
  try {
    const strict = filters.locationMode === "strict" && sets !== null;
    const { data, error } = strict
      ? await client
          .rpc(
            procedures.boardLocationBandCounts,
            locationRpcArgs(scope.userId, filters, fences, sets, now),
          )
          .abortSignal(signal)
      : await client
          .rpc(procedures.boardBandCounts, boardRpcArgs(scope.userId, filters, fences, now))
          .abortSignal(signal);
    return error ? UNKNOWN_COUNTS : bandCountsOf(data);
  } catch {
    return UNKNOWN_COUNTS;
  }
}

/** Rows of the location search first, then the ranked rows not among them, 200 at most. */
export function mergeLocationRows(
  location: readonly MatchRow[],
  main: readonly MatchRow[],
): MatchRow[] {
  const merged = location.slice(0, BOARD_LIMIT);
  const seen = new Set(merged.map((r) => r.job_id));
  for (const row of main) {
    if (merged.length >= BOARD_LIMIT) break;
    if (!seen.has(row.job_id)) merged.push(row);
  }
  return merged;
}

/** How many matches one filter set has, optionally in one band; null when the count fails. */
export async function matchCount(
  client: BackendClient,
  scope: CandidateScope,
  filters: BoardFilters,
  fences: BoardFences,
  band: string | null,
  now: number,
): Promise<number | null> {
  try {
    let query = scopeQuery(
      selectRows(client, tables.userJobMatches, "job_id, jobs:job_id!inner(id)", {
        count: "exact",
        head: true,
      }),
      scope,
    );
    if (band) query = query.eq("score_band", band);
    const { count, error } = await applyBoardFilters(query, filters, fences, now);
    return error ? null : (count ?? null);
  } catch {
    return null;
  }
}
