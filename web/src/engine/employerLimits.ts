// Employers that limit how often one person may apply: a candidate's limits as the backend
// records them, the lookup of postings against them, lifting one with a note, and the words of
// the notice when a run was refused or skipped for that reason.

import { backendClient, type BackendClient } from "../shell/backendClient";
import { procedures } from "../shell/hostedBackend";

export interface EmployerLimit {
  id: number;
  companyKey: string;
  companyLabel: string;
  kind: string;
  windowDays: number;
  detectedAt: string;
  lastHitAt: string;
  blockedUntil: string;
  evidence: string;
  hits?: number;
  sourceUrl?: string;
  matchedUrl?: string;
}

type Rpc = Pick<BackendClient, "rpc">;
export const LOOKUP_CHUNK = 200;

const text = (value: unknown) => (typeof value === "string" ? value : "");

/** A backend row as a limit; rows without a numeric id, a label or an end date are dropped. */
export function readEmployerLimit(row: unknown): EmployerLimit | undefined {
  if (typeof row !== "object" || row === null) return undefined;
  const r = row as Record<string, unknown>;
  if (
    typeof r.id !== "number" ||
    typeof r.company_label !== "string" ||
    typeof r.blocked_until !== "string"
  )
    return undefined;
  const limit: EmployerLimit = {
    id: r.id,
    companyKey: text(r.company_key),
    companyLabel: r.company_label,
    kind: text(r.kind),
    windowDays: typeof r.window_days === "number" ? r.window_days : 0,
    detectedAt: text(r.detected_at),
    lastHitAt: text(r.last_hit_at),
    blockedUntil: r.blocked_until,
    evidence: text(r.evidence),
  };
  if (typeof r.hits === "number") limit.hits = r.hits;
  if (typeof r.source_url === "string") limit.sourceUrl = r.source_url;
  if (typeof r.matched_url === "string") limit.matchedUrl = r.matched_url;
  return limit;
}

const readList = (data: unknown): EmployerLimit[] | null =>
  Array.isArray(data) ? data.flatMap((row) => readEmployerLimit(row) ?? []) : null;

/** The candidate's limits; null when the read failed. */
export async function loadEmployerLimits(
  candidateId: string | null | undefined,
  client: Rpc = backendClient,
): Promise<EmployerLimit[] | null> {
  if (!candidateId) return [];
  try {
    const { data, error } = await client.rpc(procedures.employerLimitsForCandidate, {
      p_candidate: candidateId,
    });
    return error ? null : readList(data);
  } catch {
    return null;
  }
}

/** The limits matching posting links, by matched link; failed chunks leave their links out. */
export async function lookupEmployerLimits(
  candidateId: string | null | undefined,
  links: readonly string[],
  client: Rpc = backendClient,
): Promise<Map<string, EmployerLimit>> {
  const found = new Map<string, EmployerLimit>();
  const distinct = [
    ...new Set(links.filter((link) => typeof link === "string" && link.trim() !== "")),
  ];
  if (!candidateId || distinct.length === 0) return found;
  for (let at = 0; at < distinct.length; at += LOOKUP_CHUNK) {
    const chunk = distinct.slice(at, at + LOOKUP_CHUNK);
    let rows: EmployerLimit[] | null = null;
    try {
      const { data, error } = await client.rpc(procedures.employerLimitLookup, {
        p_candidate: candidateId,
        p_urls: chunk,
      });
      rows = error ? null : readList(data);
    } catch {
      rows = null;
    }
    for (const limit of rows ?? []) {
      if (limit.matchedUrl !== undefined && !found.has(limit.matchedUrl))
        found.set(limit.matchedUrl, limit);
    }
  }
  return found;
}

export async function liftEmployerLimit(
  candidateId: string,
  limitId: number,
  note: string | null | undefined,
  client: Rpc = backendClient,
): Promise<void> {
  const trimmed = typeof note === "string" ? note.trim() : "";
  const { error } = await client.rpc(procedures.employerLimitLift, {
    p_candidate: candidateId,
    p_limit_id: limitId,
    p_note: trimmed === "" ? null : trimmed,
  });
  if (error) throw new Error((error as { message?: string }).message || "The block was not lifted");
}

const MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

/** "5 Jan 2026" in UTC; a text that is not a date comes back unchanged. */
export function formatDayMonthYear(date: string): string {
  const ms = Date.parse(date);
  if (Number.isNaN(ms)) return date;
  const d = new Date(ms);
  return `${d.getUTCDate()} ${MONTHS[d.getUTCMonth()]} ${d.getUTCFullYear()}`;
}

const LIMIT_REASON =
  /^\s*employer-limit:\s*(.+?)\s(refused|limits)\b.*?\bblocked until\s+(\d{4}-\d{2}-\d{2})/is;
/^\s*employer-limit:\s*(.+?)\s(refused|limits)\b(?:.*?\bblocked until\s+(\d{4}-\d{2}-\d{2}))?/is;

export function employerLimitCompany(reason: unknown): string | undefined {
  if (typeof reason !== "string") return undefined;
  const match = LIMIT_REASON.exec(reason);
  return match ? match[1]!.trim().toLowerCase() : undefined;
}

export function employerLimitToast(reason: unknown, candidateName?: string | null) {
  const match = typeof reason === "string" ? LIMIT_REASON.exec(reason) : null;
  const company = match ? match[1]!.trim() : "This employer";
  const date = match ? formatDayMonthYear(`${match[3]}T12:00:00Z`) : undefined;
  const body = `${date ? `Blocked until ${date}. ` : ""}See Employer limits to apply anyway or lift the block.`;
  const title =
    match?.[2]?.toLowerCase() === "refused"
      ? `${candidateName || "This candidate"} hit ${company}'s application limit`
      : `Skipped ${company}: employer limit`;
  return { title, body };
}
