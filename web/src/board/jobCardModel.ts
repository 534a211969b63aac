// What one card shows for a row of the board.

import { applyModeOf } from "../ats/atsClassifier";
import type { AtsMode, CustomAtsSite } from "../ats/atsKinds";
import type { BoardFences } from "./boardFences";
import { rankTierLabel } from "./boardRules";
import { numericScore, postingUrl, type MatchRow } from "./matchRow";
import { timeAgo } from "./timeAgo";

export interface JobCardModel {
  jobId: string;
  title: string;
  company: string;
  location: string;
  remoteType: string | null;
  score: number | null;
  tags: string[];
  url: string | null;
  applyMode: AtsMode | null;
  logoUrl: string | null;
  postedAgo: string | null;
}

const bound = (n: number | null | undefined): string => {
  if (n === null || n === undefined || !Number.isFinite(n)) return "?";
  return n >= 1000 ? `$${Math.round(n / 1000)}k` : `$${n}`;
};

/** "$90k–$120k"; a missing bound reads "?". */
export const payRange = (min: number | null, max: number | null): string =>
  `${bound(min)}\u2013${bound(max)}`;

export interface CardContext {
  targetRoles: readonly string[];
  customSites: readonly CustomAtsSite[];
  fences: Pick<BoardFences, "workdayEnabled" | "icimsCanary">;
  showLogos: boolean;
  /** Looked-up logos by company name, trimmed and in lower case. */
  logos: ReadonlyMap<string, string>;
  now?: number;
}

export function jobCardModel(row: MatchRow, ctx: CardContext): JobCardModel {
  const job = row.jobs;
  const company = job?.company ?? "";
  const url = postingUrl(row);
  const tags: string[] = [];
  if (row.nearby === "local") tags.push("In your picked area");
  if (row.nearby === "remote") tags.push("Verified remote");
  const tier = rankTierLabel(row.rank_tier, row.role_rank, ctx.targetRoles);
  if (tier) tags.push(tier);
  if (job?.h1b_tier) tags.push(`H-1B ${job.h1b_tier}`);
  else if (job?.sponsors_h1b === "yes") tags.push("Sponsors");
  if (job && (job.salary_min !== null || job.salary_max !== null)) {
    tags.push(payRange(job.salary_min, job.salary_max));
  }
  if (job?.ats_type) tags.push(job.ats_type);
  const logo = ctx.showLogos
    ? job?.company_logo_url || ctx.logos.get(company.trim().toLowerCase()) || null
    : null;
  return {
    jobId: row.job_id,
    title: job?.title ?? "",
    company,
    location: job?.location ?? "",
    remoteType: row.nearby === "remote" ? "Remote" : (job?.remote_type ?? null),
    score: numericScore(row.score),
    tags,
    url,
    applyMode: url
      ? applyModeOf(url, ctx.customSites, {
          mailboxConnected: ctx.fences.workdayEnabled,
          icims: ctx.fences.icimsCanary,
        })
      : null,
    logoUrl: logo,
    postedAgo: timeAgo(job?.posted_at ?? row.surfaced_at, ctx.now),
  };
}
