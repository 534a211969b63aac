// Counts per option of one filter menu, with the other filters applied.

import type { BackendClient } from "../shell/backendClient";
import { procedures } from "../shell/hostedBackend";
import type { CandidateScope } from "../partner/candidateScope";
import {
  LEVEL_OPTIONS,
  PAY_BANDS,
  POSTED_OPTIONS,
  postedCutoff,
  REMOTE_OPTIONS,
  SPONSORSHIP_OPTIONS,
  type BoardFilters,
} from "./boardFilters";
import { boardRpcArgs, type BoardFences } from "./boardFences";

export type FacetDimension = "remote" | "posted" | "pay" | "levels" | "sponsorship";

export function facetOptions(
  dimension: FacetDimension,
  now: number,
): Array<Record<string, unknown>> {
  switch (dimension) {
    case "remote":
      return REMOTE_OPTIONS.map((value) => ({ key: value, value }));
    case "posted":
      return POSTED_OPTIONS.map((o) => ({ key: o.value, cutoff: postedCutoff(o.value, now) }));
    case "pay":
      return PAY_BANDS.map((b) => ({ key: b.id, low: b.low, high: b.high }));
    case "levels":
      return LEVEL_OPTIONS.map((value) => ({ key: value, value }));
    case "sponsorship":
      return SPONSORSHIP_OPTIONS.map((o) => ({ key: o.value }));
  }
}

/** Every option's count, or null for all of them when the read fails. */
export async function facetCounts(
  client: BackendClient,
  scope: CandidateScope,
  filters: BoardFilters,
  fences: BoardFences,
  dimension: FacetDimension,
  now: number,
): Promise<Record<string, number | null>> {
  const options = facetOptions(dimension, now);
  const keys = options.map((o) => String(o.key));
  const none = Object.fromEntries(keys.map((k) => [k, null]));
  try {
    const { data, error } = await client.rpc(procedures.boardFacetCounts, {
      ...boardRpcArgs(scope.userId, filters, fences, now),
      p_dimension: dimension,
      p_options: options,
    });
    if (error || !Array.isArray(data)) return none;
    const found = new Map<string, number>();
    for (const row of data as Array<{ key?: unknown; n?: unknown }>) {
      if (row?.key === null || row?.key === undefined) continue;
      found.set(String(row.key), Number(row.n) || 0);
    }
    return Object.fromEntries(keys.map((k) => [k, found.get(k) ?? 0]));
  } catch {
    return none;
  }
}
