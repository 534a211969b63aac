// One row of the board: a scored match of the candidate and its posting.

export interface PostingFields {
  id: string;
  title: string | null;
  company: string | null;
  company_logo_url: string | null;
  location: string | null;
  remote_type: string | null;
  salary_min: number | null;
  salary_max: number | null;
  application_url: string | null;
  source_url: string | null;
  source_url_canonical: string | null;
  ats_type: string | null;
  posted_at?: string | null;
  freshness_tier?: string | null;
  sponsors_h1b: string | null;
  h1b_tier: string | null;
  requires_us_person: boolean | null;
  h1b_signals: { legal_restriction_matched?: unknown } | null;
  description?: string | null;
}

export interface MatchRow {
  job_id: string;
  score: number | string | null;
  score_band: string | null;
  rank_tier: number | null;
  role_rank: number | null;
  surfaced_at: string | null;
  jobs: PostingFields | null;
  /** Rows of the location search: whether the hit was local or a verified remote role. */
  nearby?: "local" | "remote";
}

const POSTING_COLUMNS =
  "id, title, company, company_logo_url, location, remote_type, salary_min, salary_max, " +
  "application_url, source_url, source_url_canonical, ats_type";

export const MATCH_ROW_COLUMNS =
  "job_id, score, score_band, rank_tier, role_rank, surfaced_at, " +
  `jobs:job_id!inner(${POSTING_COLUMNS}, posted_at, freshness_tier, sponsors_h1b, h1b_tier, ` +
  "requires_us_person, h1b_signals)";

export const MATCH_DETAIL_COLUMNS =
  "job_id, score, score_band, surfaced_at, " +
  `jobs:job_id(${POSTING_COLUMNS}, sponsors_h1b, h1b_tier, requires_us_person, h1b_signals, description)`;

const nonEmpty = (value: string | null | undefined): value is string =>
  typeof value === "string" && value.trim() !== "";

/** The address queued, linked and classified for a posting. */
export function postingUrl(row: Pick<MatchRow, "jobs">): string | null {
  const job = row.jobs;
  if (!job) return null;
  if (nonEmpty(job.application_url)) return job.application_url;
  if (nonEmpty(job.source_url)) return job.source_url;
  return null;
}

export function numericScore(score: unknown): number | null {
  const n = typeof score === "number" ? score : typeof score === "string" ? Number(score) : NaN;
  return Number.isFinite(n) ? n : null;
}
