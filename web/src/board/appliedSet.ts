// The postings a candidate already applied to, here or under a linked account, so the board
// and the match page hide them. Cached per candidate for a minute; a run of this program that
// applied joins its candidate's set at once, before any read could see its row.

import { backendClient, type BackendClient } from "../shell/backendClient";
import { tables } from "../shell/hostedBackend";
import type { CandidateScope } from "../partner/candidateScope";
import { onRecordOutcomes } from "../engine/outcomeTable";
import { appliedPostingKey } from "./appliedPostingKey";
import type { AppliedSet } from "./boardRules";
import { selectRows } from "./selectRows";

export const APPLIED_CACHE_MS = 60_000;
const PAGE = 1000;

/** The candidate and every account linked to them; the candidate alone when the read fails. */
export async function linkedUserIds(client: BackendClient, candidate: string): Promise<string[]> {
  try {
    const { data, error } = await selectRows(
      client,
      tables.candidateProfileLinks,
      "user_id_a, user_id_b",
    ).or(`user_id_a.eq.${candidate},user_id_b.eq.${candidate}`);
    if (error || !Array.isArray(data)) return [candidate];
    const ids = new Set([candidate]);
    for (const row of data as Array<{ user_id_a?: unknown; user_id_b?: unknown }>) {
      if (typeof row.user_id_a === "string") ids.add(row.user_id_a);
      if (typeof row.user_id_b === "string") ids.add(row.user_id_b);
    }
    return [...ids];
  } catch {
    return [candidate];
  }
}

async function readAppliedSet(client: BackendClient, candidate: string): Promise<AppliedSet> {
  const users = await linkedUserIds(client, candidate);
  const urlKeys = new Set<string>();
  const jobIds = new Set<string>();
  let after: string | null = null;
  for (;;) {
    let query = selectRows(client, tables.applicationRuns, "id, job_url, job_id")
      .in("user_id", users)
      .in("outcome", onRecordOutcomes)
      .eq("dry_run", false);
    if (after !== null) query = query.gt("id", after);
    const { data, error } = await query.order("id", { ascending: true }).limit(PAGE);
    if (error) throw error;
    const rows = (data ?? []) as Array<{
      id: string;
      job_url: string | null;
      job_id: string | null;
    }>;
    for (const row of rows) {
      const key = appliedPostingKey(row.job_url);
      if (key !== null) urlKeys.add(key);
      if (row.job_id) jobIds.add(row.job_id);
    }
    if (rows.length < PAGE) break;
    after = rows[rows.length - 1]!.id;
  }
  return { urlKeys, jobIds };
}

const cache = new Map<string, { at: number; value: Promise<AppliedSet> }>();
const noted = new Map<string, { urlKeys: Set<string>; jobIds: Set<string> }>();

/** Marks postings as applied to for the candidate, for every later answer of `appliedSet`. */
export function noteApplied(
  candidate: string,
  urls: readonly (string | null | undefined)[],
  jobId?: string | null,
): void {
  if (!candidate) return;
  let own = noted.get(candidate);
  if (!own) noted.set(candidate, (own = { urlKeys: new Set(), jobIds: new Set() }));
  for (const url of urls) {
    const key = appliedPostingKey(url);
    if (key !== null) own.urlKeys.add(key);
  }
  if (jobId) own.jobIds.add(jobId);
}

function withNoted(candidate: string, read: AppliedSet): AppliedSet {
  const own = noted.get(candidate);
  if (!own) return read;
  return {
    urlKeys: new Set([...read.urlKeys, ...own.urlKeys]),
    jobIds: new Set([...read.jobIds, ...own.jobIds]),
  };
}

export async function appliedSet(
  scope: CandidateScope,
  options: { fresh?: boolean; maxAgeMs?: number; client?: BackendClient; now?: () => number } = {},
): Promise<AppliedSet> {
  const now = options.now ?? Date.now;
  const maxAge = options.maxAgeMs ?? APPLIED_CACHE_MS;
  const hit = cache.get(scope.userId);
  const candidate = scope.userId;
  if (!options.fresh && hit && now() - hit.at < maxAge)
    return hit.value.then((read) => withNoted(candidate, read));
  const value = readAppliedSet(options.client ?? backendClient, candidate);
  const entry = { at: now(), value };
  cache.set(candidate, entry);
  value.catch(() => {
    if (cache.get(candidate) === entry) cache.delete(candidate);
  });
  return value.then((read) => withNoted(candidate, read));
}

/**
 * Forgets every candidate's set: the signed-in user changed. Postings noted by runs stay noted
 * for the app run: they are the candidate's own applications, whoever reads them next.
 */
export function clearAppliedCache(): void {
  cache.clear();
}
