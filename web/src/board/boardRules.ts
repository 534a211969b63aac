// The board's pure rules: what a candidate may see, in which order, and the labels of the
// service's ranking.

import { appliedPostingKey } from "./appliedPostingKey";
import { numericScore, type MatchRow } from "./matchRow";

export interface AppliedSet {
  urlKeys: ReadonlySet<string>;
  jobIds: ReadonlySet<string>;
}

export interface SponsorshipProfile {
  requires_h1b_sponsorship_now?: boolean | null;
  requires_h1b_sponsorship_future?: boolean | null;
  citizenship_status?: string | null;
  visa_status?: string | null;
}

export const needsSponsorship = (profile: SponsorshipProfile | null): boolean =>
  profile?.requires_h1b_sponsorship_now === true ||
  profile?.requires_h1b_sponsorship_future === true;

/** Null when unknown; true for citizens and permanent residents. */
export function eligibleForUsPersonRole(profile: SponsorshipProfile | null): boolean | null {
  const status = profile?.citizenship_status;
  if (status === null || status === undefined) return null;
  return status === "us_citizen" || status === "permanent_resident";
}

const CITIZEN_PATTERN =
  /\b(?:u s|us|united states)\s+citizen\b|\bcitizen of the (?:u s|us|united states)\b|\bgreen card\b|\bpermanent resident\b|\blpr\b/;
const NO_VISA_PATTERN =
  /\b(?:no|not|without|never|don t|doesn t)\s+(?:(?:a|an|any|on|or|and|a us|us|u s|need|needs|needed|require|requires|required|sponsorship|work|employment)\s+){0,3}visas?\b|\bvisas?\s+(?:(?:status|type|sponsorship|required|requirement|needed)\s+)?(?:(?:none|n a|na)\b|not\s+(?:required|needed|applicable)\b|no$)/g;
const VISA_PATTERN =
  /\b(?:stem opt|opt|cpt|f ?1|j ?1|h ?1 ?b|h ?4|l ?1|l ?2|o ?1|tn|e ?3|ead|visa|nonimmigrant)\b/;

/** Whether the profile says the candidate holds a visa, which rules out active-clearance roles. */
export function isClearanceIneligible(profile: SponsorshipProfile | null): boolean {
  const status = (profile?.citizenship_status ?? "").trim().toLowerCase();
  if (status === "us_citizen" || status === "permanent_resident") return false;
  if (status === "visa_holder") return true;
  const visa = (profile?.visa_status ?? "")
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, " ")
    .trim();
  if (visa === "" || CITIZEN_PATTERN.test(visa)) return false;
  return VISA_PATTERN.test(visa.replace(NO_VISA_PATTERN, " "));
}

const CITIZEN_ONLY = new Set(["citizen_required", "citizenship_required"]);

export function visibleOnBoard(
  row: MatchRow,
  applied: AppliedSet,
  sponsorshipNeeded: boolean,
  usPersonEligible: boolean | null,
): boolean {
  if (applied.jobIds.has(row.job_id)) return false;
  const job = row.jobs;
  if (!job) return true;
  for (const url of [job.application_url, job.source_url, job.source_url_canonical]) {
    const key = appliedPostingKey(url);
    if (key !== null && applied.urlKeys.has(key)) return false;
  }
  const restrictions = job.h1b_signals?.legal_restriction_matched;
  if (
    sponsorshipNeeded &&
    Array.isArray(restrictions) &&
    restrictions.some((r) => typeof r === "string" && CITIZEN_ONLY.has(r))
  ) {
    return false;
  }
  return !(job.requires_us_person === true && usPersonEligible === false);
}

function postedTime(row: MatchRow): number {
  const at = Date.parse(row.jobs?.posted_at ?? row.surfaced_at ?? "");
  return Number.isNaN(at) ? 0 : at;
}

const tierOf = (row: MatchRow) =>
  typeof row.rank_tier === "number" ? row.rank_tier : Number.POSITIVE_INFINITY;

/** Tier first, then score, then the most recently posted. */
export function compareBoardRows(a: MatchRow, b: MatchRow): number {
  const tiers = tierOf(a) - tierOf(b);
  if (tiers !== 0 && !Number.isNaN(tiers)) return tiers;
  const scores = (numericScore(b.score) ?? -Infinity) - (numericScore(a.score) ?? -Infinity);
  if (scores !== 0 && !Number.isNaN(scores)) return scores;
  return postedTime(b) - postedTime(a);
}

export function rankTierLabel(
  rankTier: number | null,
  roleRank: number | null,
  targetRoles: readonly string[],
): string | null {
  if (rankTier === 99) return null;
  const n = targetRoles.length;
  if (rankTier !== null && rankTier >= 1 && rankTier <= n && roleRank === rankTier) {
    return `Your #${roleRank} role · ${targetRoles[roleRank - 1]}`;
  }
  return rankTier === n + 1 ? "Related" : "Long shot";
}

/** A target-role match: tier 1..N and the role rank equal to the tier. */
export const isTargetRoleMatch = (row: MatchRow, targetRoles: readonly string[]): boolean =>
  row.rank_tier !== null &&
  row.rank_tier >= 1 &&
  row.rank_tier <= targetRoles.length &&
  row.role_rank === row.rank_tier;
