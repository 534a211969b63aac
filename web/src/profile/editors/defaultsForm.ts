// The application-defaults editor: its copy of the row, its checks and the patch it saves.

import {
  cleanLocationMode,
  cleanPicks,
  type LocationMode,
  type LocationPick,
} from "../../board/boardFilters";
import { boxText, lines, linesOf, numberOrNull, trimmedOrNull } from "./editorCommon";
import { collectProblems, lengthProblem, percentProblem, type FieldProblem } from "./fieldRules";
import type { CandidateProfileRow } from "../profileRow";
import { sortLevels } from "../vocabularies";

export const DEFAULTS_SCALARS = [
  "legally_authorized_to_work_us",
  "requires_h1b_sponsorship_now",
  "requires_h1b_sponsorship_future",
  "visa_status",
  "visa_expiry_date",
  "ead_start_date",
  "ead_end_date",
  "h1b_petition_type",
  "citizenship_status",
  "can_obtain_security_clearance",
  "current_security_clearance",
  "willing_to_relocate",
  "remote_preference",
  "notice_period_weeks",
  "willing_to_travel_pct",
  "min_salary",
  "max_salary",
  "salary_currency",
  "pay_period",
  "hourly_rate",
  "desired_start_date",
  "years_experience",
  "new_grad",
  "referrer",
  "gender",
  "race_ethnicity",
  "is_hispanic_or_latino",
  "veteran_status",
  "disability_status",
  "lgbtq_status",
  "transgender_identity",
] as const;

export const DEFAULTS_LISTS = [
  "target_roles",
  "preferred_locations",
  "target_role_families",
  "preferred_companies",
  "blocked_companies",
  "preferred_skills",
  "target_industries",
  "preferred_company_sizes",
] as const;

/** Number columns, kept as typed text while editing. */
export const NUMBER_COLUMNS = new Set([
  "notice_period_weeks",
  "willing_to_travel_pct",
  "min_salary",
  "max_salary",
  "hourly_rate",
  "years_experience",
]);

const TRIMMED = new Set([
  "referrer",
  "visa_status",
  "current_security_clearance",
  "salary_currency",
]);

export interface DefaultsForm {
  scalars: Record<string, unknown>;
  numbers: Record<string, string>;
  lists: Record<string, string>;
  countries: string;
  levels: string[];
  picks: LocationPick[];
  mode: LocationMode;
}

function storedLevels(row: CandidateProfileRow): string[] {
  const bands = Array.isArray(row.target_seniority_bands)
    ? (row.target_seniority_bands as unknown[]).filter((b): b is string => typeof b === "string")
    : [];
  if (bands.length > 0) return bands;
  return typeof row.seniority_band === "string" && row.seniority_band ? [row.seniority_band] : [];
}

export function defaultsFromRow(row: CandidateProfileRow): DefaultsForm {
  const scalars: Record<string, unknown> = {};
  const numbers: Record<string, string> = {};
  for (const column of DEFAULTS_SCALARS) {
    if (NUMBER_COLUMNS.has(column)) numbers[column] = boxText(row[column]);
    else scalars[column] = row[column] ?? null;
  }
  scalars.new_grad = row.new_grad === true;
  const lists: Record<string, string> = {};
  for (const column of DEFAULTS_LISTS) lists[column] = linesOf(row[column]);
  return {
    scalars,
    numbers,
    lists,
    countries: linesOf(row.citizenship_countries),
    levels: storedLevels(row),
    picks: cleanPicks(row.target_locations),
    mode: cleanLocationMode(row.location_filter_mode),
  };
}

/** The boxes of the defaults form whose values an employer could not use. */
export function defaultsFieldProblems(form: DefaultsForm): FieldProblem[] {
  const notice = numberOrNull(form.numbers.notice_period_weeks ?? "");
  const referrer = form.scalars.referrer;
  return collectProblems([
    [
      "ad-referrer",
      lengthProblem(typeof referrer === "string" ? referrer : null, "Referred by", 120),
    ],
    [
      "ad-notice",
      notice !== null && (notice < 0 || notice > 52 || !Number.isInteger(notice))
        ? "The notice period has to be a whole number of weeks from 0 to 52."
        : null,
    ],
    ["ad-travel", percentProblem(form.numbers.willing_to_travel_pct, "Max travel")],
  ]);
}

export function defaultsProblem(form: DefaultsForm): string | null {
  const n = (column: string) => numberOrNull(form.numbers[column] ?? "");
  const min = n("min_salary");
  const max = n("max_salary");
  const hourly = n("hourly_rate");
  const years = n("years_experience");
  if (min !== null && max !== null && max < min) return "Max salary is below min.";
  if (min !== null && min < 0) return "Salary cannot be negative.";
  if (hourly !== null && !Number.isInteger(hourly)) return "Hourly rate has to be a whole number.";
  if (hourly !== null && (hourly < 0 || hourly > 10000))
    return "Hourly rate has to be between 0 and 10000.";
  const start = form.scalars.ead_start_date;
  const end = form.scalars.ead_end_date;
  if (typeof start === "string" && start && typeof end === "string" && end && end < start) {
    return "The EAD end date is before its start date.";
  }
  if (years !== null && (years < 0 || years > 60))
    return "Years of experience has to be between 0 and 60.";
  return null;
}

const sameSet = (a: readonly string[], b: readonly string[]) =>
  a.length === b.length && new Set(a).size === new Set([...a, ...b]).size;

export function defaultsPatch(
  form: DefaultsForm,
  row: CandidateProfileRow,
): Record<string, unknown> {
  const patch: Record<string, unknown> = {};
  for (const column of DEFAULTS_SCALARS) {
    if (NUMBER_COLUMNS.has(column)) patch[column] = numberOrNull(form.numbers[column] ?? "");
    else if (TRIMMED.has(column)) patch[column] = trimmedOrNull(form.scalars[column]);
    else patch[column] = form.scalars[column] ?? null;
  }
  const levels = sortLevels(form.levels);
  if (!sameSet(levels, storedLevels(row))) {
    patch.target_seniority_bands = levels;
    if (levels.length === 0) patch.seniority_band = null;
  }
  patch.target_locations = form.picks.length > 0 ? form.picks : null;
  patch.location_filter_mode = form.mode;
  for (const column of DEFAULTS_LISTS) patch[column] = lines(form.lists[column] ?? "");
  const countries = lines(form.countries);
  patch.citizenship_countries = countries.length > 0 ? countries : null;
  return patch;
}
