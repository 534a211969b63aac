// The texts the profile page derives from the row. Pure, so the rules are tested apart from
// the markup.

import { formatFullDate, isFullDate } from "./profileDates";
import type { CandidateProfileRow } from "./profileRow";

const trimmed = (value: unknown): string => (typeof value === "string" ? value.trim() : "");

export const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** The name a person is addressed by on the page. */
export function displayName(row: CandidateProfileRow): string {
  const full = [trimmed(row.first_name), trimmed(row.last_name)].filter(Boolean).join(" ");
  return full || trimmed(row.email) || "This candidate";
}

/** The operator banner's name for the candidate. */
export function bannerName(row: CandidateProfileRow): string {
  return trimmed(row.preferred_name) || trimmed(row.first_name) || "this candidate";
}

export function contactLine(row: CandidateProfileRow): string {
  const place = [trimmed(row.current_city), trimmed(row.current_state)].filter(Boolean).join(", ");
  return [place, trimmed(row.email), trimmed(row.phone)].filter(Boolean).join(" · ");
}

/** "$95k", "EUR 1,200": thousands and above as rounded thousands with "k". */
function amount(currency: string, value: number): string {
  const shown = value >= 1000 ? `${Math.round(value / 1000)}k` : String(value);
  return `${currency}${shown}`;
}

export function currencyPrefix(code: unknown): string {
  const c = trimmed(code);
  return c === "" || c.toUpperCase() === "USD" ? "$" : `${c} `;
}

const num = (value: unknown): number | null =>
  typeof value === "number" && Number.isFinite(value)
    ? value
    : typeof value === "string" && value.trim() !== "" && Number.isFinite(Number(value))
      ? Number(value)
      : null;

export function salaryRange(row: CandidateProfileRow): string | null {
  const cur = currencyPrefix(row.salary_currency);
  const min = num(row.min_salary);
  const max = num(row.max_salary);
  if (min !== null && max !== null)
    return `${amount(cur, min)}–${amount(cur, max).slice(cur.length)}`;
  if (min !== null) return `${amount(cur, min)}+`;
  if (max !== null) return `up to ${amount(cur, max)}`;
  return null;
}

export function experienceYears(value: unknown): string | null {
  const n = num(value);
  if (n === null) return null;
  const shown = Number.isInteger(n) ? String(n) : n.toFixed(1);
  return `Experience: ${shown} ${n === 1 ? "year" : "years"}`;
}

export function shownDate(value: unknown): string {
  return isFullDate(value) ? formatFullDate(value) : trimmed(value);
}

/** How did you hear, cut to fit a chip. */
export function heardAbout(value: unknown): { text: string; title?: string } {
  const answer = trimmed(value);
  if (!answer) return { text: "Heard about us: Unanswered" };
  if (answer.length <= 42) return { text: `Heard about us: ${answer}` };
  return { text: `Heard about us: ${answer.slice(0, 41).trimEnd()}…`, title: answer };
}

const SCREENING_COLUMNS = [
  "over_18",
  "background_check_consent",
  "drug_test_consent",
  "criminal_record",
  "driver_license",
  "non_compete_active",
  "previously_employed_at",
  "how_did_you_hear",
  "willing_to_work_weekends",
  "willing_to_work_overtime",
  "work_type_preference",
  "references_list",
] as const;

export function screeningAnswered(row: CandidateProfileRow): number {
  return SCREENING_COLUMNS.filter((column) => {
    const value = row[column];
    if (column === "previously_employed_at") return Array.isArray(value) && value.length > 0;
    if (column === "references_list") {
      return (
        Array.isArray(value) &&
        value.some(
          (ref) =>
            ref && typeof ref === "object" && Object.values(ref).some((v) => trimmed(v) !== ""),
        )
      );
    }
    return value !== null && value !== undefined && !(typeof value === "string" && !value.trim());
  }).length;
}

export const SCREENING_TOTAL = SCREENING_COLUMNS.length;

/** The first `limit` items and the count of the rest. */
export function firstOf<T>(items: readonly T[], limit: number): { shown: T[]; more: number } {
  return { shown: items.slice(0, limit), more: Math.max(0, items.length - limit) };
}
