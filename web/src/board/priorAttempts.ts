// Earlier runs of the same candidate on the board's postings that did not end in an
// application, so cards can say how often a posting was tried and Queue all can leave it out.

import { backendClient, type BackendClient } from "../shell/backendClient";
import { tables } from "../shell/hostedBackend";
import { outcomeRow } from "../engine/outcomeTable";
import { linkedUserIds } from "./appliedSet";
import { chunked } from "./boardFences";
import { formatDayMonthYear } from "../engine/employerLimits";
import { selectRows } from "./selectRows";

export interface PriorAttempt {
  count: number;
  lastOutcome: string;
  lastReason: string | null;
  lastAt: string | null;
}

export const PRIOR_ATTEMPT_OUTCOMES = [
  "failed_form",
  "crashed",
  "parked_login",
  "parked_captcha",
  "skipped_ineligible",
  "skipped_unsupported_ats",
  "expired",
  "submitted_unconfirmed",
  "blocked_resume_failed_verification",
  "refused_letter_unsupportable",
];

const IDS_PER_CHUNK = 100;

interface AttemptRow {
  job_id: string | null;
  outcome: string | null;
  failure_reason: string | null;
  started_at: string | null;
  created_at: string | null;
}

/** Rows in read order; the latest time (as ISO text) sets the last fields. */
export function summarizeAttempts(rows: readonly AttemptRow[]): Map<string, PriorAttempt> {
  const out = new Map<string, PriorAttempt>();
  for (const row of rows) {
    if (!row.job_id) continue;
    const at = row.started_at ?? row.created_at ?? null;
    const current = out.get(row.job_id);
    if (!current) {
      out.set(row.job_id, {
        count: 1,
        lastOutcome: row.outcome ?? "",
        lastReason: row.failure_reason,
        lastAt: at,
      });
      continue;
    }
    current.count += 1;
    if (at && (!current.lastAt || at > current.lastAt)) {
      current.lastOutcome = row.outcome ?? "";
      current.lastReason = row.failure_reason;
      current.lastAt = at;
    }
  }
  return out;
}

export async function readPriorAttempts(
  candidate: string | null,
  jobIds: readonly string[],
  pageSize = 1000,
  client: BackendClient = backendClient,
): Promise<Map<string, PriorAttempt>> {
  const ids = [...new Set(jobIds.filter((id) => typeof id === "string" && id !== ""))];
  if (!candidate || ids.length === 0) return new Map();
  const users = await linkedUserIds(client, candidate);
  const parts = await Promise.all(
    chunked(ids, IDS_PER_CHUNK).map(async (chunk) => {
      const rows: AttemptRow[] = [];
      try {
        for (let from = 0; ; from += pageSize) {
          const { data, error } = await selectRows(
            client,
            tables.applicationRuns,
            "job_id, outcome, failure_reason, started_at, created_at",
          )
            .in("user_id", users)
            .in("job_id", chunk)
            .in("outcome", PRIOR_ATTEMPT_OUTCOMES)
            .eq("dry_run", false)
            .order("id", { ascending: true })
            .range(from, from + pageSize - 1);
          if (error) throw error;
          const page = (data ?? []) as AttemptRow[];
          rows.push(...page);
          if (page.length < pageSize) break;
        }
        return rows;
      } catch (error) {
        console.warn("[priorAttempts] read failed; these cards carry no note", error);
        return [];
      }
    }),
  );
  return summarizeAttempts(parts.flat());
}

const outcomeLabel = (outcome: string) => outcomeRow(outcome)?.label ?? outcome;

export const triedNote = (attempt: PriorAttempt): string =>
  `Tried ${attempt.count === 1 ? "once" : `${attempt.count} times`}: ${outcomeLabel(attempt.lastOutcome)}`;

export function triedDetail(attempt: PriorAttempt): string {
  const reason = (attempt.lastReason ?? "").replace(/\s+/g, " ").trim();
  const text = `Last run${attempt.lastAt ? ` ${formatDayMonthYear(attempt.lastAt)}` : ""}: ${reason || outcomeLabel(attempt.lastOutcome)}`;
  return text.length > 260 ? `${text.slice(0, 257)}...` : text;
}
