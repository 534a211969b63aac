// The personal editor's rules: the age it opens with, the county that follows the address, and
// the patch it saves.

import {
  collectProblems,
  emailProblem,
  lengthProblem,
  requiredProblem,
  TEXT_LIMITS,
  webAddressProblem,
  type FieldProblem,
} from "./fieldRules";
import { localToday, wholeYearsBetween } from "../profileDates";
import type { CandidateProfileRow } from "../profileRow";

export const PERSONAL_COLUMNS = [
  "first_name",
  "middle_name",
  "last_name",
  "preferred_name",
  "pronouns",
  "email",
  "phone",
  "address_line1",
  "address_line2",
  "current_city",
  "current_state",
  "current_country",
  "current_postal_code",
  "current_county",
  "linkedin_url",
  "github_url",
  "portfolio_url",
  "personal_website_url",
  "twitter_url",
  "stackoverflow_url",
] as const;

export type PersonalColumn = (typeof PERSONAL_COLUMNS)[number];

export interface PersonalForm {
  values: Record<PersonalColumn, string | null>;
  dateOfBirth: string | null;
  age: string;
  countyTouched: boolean;
}

export const AGE_MESSAGE = "Enter a whole number from 14 to 100, or leave it blank.";
export const COUNTY_WARNING =
  "Your address changed, so the county was cleared. Enter the county for your new address. If it is the same county, save once, then enter it again and save.";

const stored = (value: unknown): string | null => (typeof value === "string" ? value : null);

/** The stated age plus the whole years since it was stated. */
export function currentAge(row: CandidateProfileRow, today: string = localToday()): number | null {
  if (typeof row.age_years !== "number") return null;
  const since = row.age_as_of ? wholeYearsBetween(row.age_as_of, today) : 0;
  return row.age_years + Math.max(0, since ?? 0);
}

export function personalFromRow(row: CandidateProfileRow, today?: string): PersonalForm {
  const values = {} as Record<PersonalColumn, string | null>;
  for (const column of PERSONAL_COLUMNS) values[column] = stored(row[column]);
  const age = currentAge(row, today);
  return {
    values,
    dateOfBirth: stored(row.date_of_birth),
    age: age === null ? "" : String(age),
    countyTouched: false,
  };
}

const key = (value: string | null | undefined) => (value ?? "").trim().toLowerCase();

/** A change of one field; the county follows city and ZIP code until the user edits it. */
export function editPersonal(
  form: PersonalForm,
  column: PersonalColumn,
  text: string,
  row: CandidateProfileRow,
): PersonalForm {
  const values = { ...form.values, [column]: text === "" ? null : text };
  let countyTouched = form.countyTouched;
  if (column === "current_county") countyTouched = true;
  else if (!countyTouched && (column === "current_city" || column === "current_postal_code")) {
    const same =
      key(values.current_city) === key(stored(row.current_city)) &&
      key(values.current_postal_code) === key(stored(row.current_postal_code));
    values.current_county = same ? stored(row.current_county) : null;
  }
  return { ...form, values, countyTouched };
}

export function countyWarning(form: PersonalForm, row: CandidateProfileRow): string | null {
  const storedCounty = stored(row.current_county);
  if (!storedCounty) return null;
  const moved =
    key(form.values.current_city) !== key(stored(row.current_city)) ||
    key(form.values.current_postal_code) !== key(stored(row.current_postal_code));
  const county = form.values.current_county;
  return moved && (county === null || county === storedCounty) ? COUNTY_WARNING : null;
}

export function ageWarning(form: PersonalForm, today: string = localToday()): string | null {
  if (!form.dateOfBirth || !/^\d{1,3}$/.test(form.age)) return null;
  const years = wholeYearsBetween(form.dateOfBirth, today);
  if (years === null || years === Number(form.age)) return null;
  return `Your date of birth makes you ${years}. Applications use the date of birth when both are filled.`;
}

export function ageProblem(age: string): string | null {
  if (age === "") return null;
  if (!/^\d{1,3}$/.test(age)) return AGE_MESSAGE;
  const n = Number(age);
  return n >= 14 && n <= 100 ? null : AGE_MESSAGE;
}

export function personalPatch(
  form: PersonalForm,
  row: CandidateProfileRow,
  onBehalf: boolean,
  today: string = localToday(),
): Record<string, unknown> {
  const patch: Record<string, unknown> = { ...form.values };
  if (onBehalf) return patch;
  patch.date_of_birth = form.dateOfBirth;
  const now = currentAge(row, today);
  if (form.age === "") {
    patch.age_years = null;
    patch.age_as_of = null;
  } else if (Number(form.age) !== now) {
    patch.age_years = Number(form.age);
    patch.age_as_of = today;
  }
  return patch;
}

type ColumnCheck = (value: string | null) => string | null;

const name =
  (label: string, required: boolean): ColumnCheck =>
  (value) =>
    (required ? requiredProblem(value, label) : null) ??
    lengthProblem(value, label, TEXT_LIMITS.name);
const capped =
  (label: string, limit: number): ColumnCheck =>
  (value) =>
    lengthProblem(value, label, limit);
const link =
  (label: string): ColumnCheck =>
  (value) =>
    webAddressProblem(value, label) ?? lengthProblem(value, label, TEXT_LIMITS.webAddress);

/** Each column's box and check, in the order the boxes stand in the form. */
const PERSONAL_CHECKS: ReadonlyArray<readonly [PersonalColumn, string, ColumnCheck]> = [
  ["first_name", "pf-first", name("First name", true)],
  ["middle_name", "pf-middle", name("Middle name", false)],
  ["last_name", "pf-last", name("Last name", true)],
  ["preferred_name", "pf-pref", name("Preferred name", false)],
  ["pronouns", "pf-pron", capped("Pronouns", TEXT_LIMITS.pronouns)],
  ["email", "pf-email", (v) => emailProblem(v) ?? capped("Email", TEXT_LIMITS.address)(v)],
  ["phone", "pf-phone", capped("Phone", TEXT_LIMITS.phone)],
  ["address_line1", "pf-addr1", capped("Address line 1", TEXT_LIMITS.address)],
  ["address_line2", "pf-addr2", capped("Address line 2", TEXT_LIMITS.address)],
  ["current_city", "pf-city", capped("City", TEXT_LIMITS.place)],
  ["current_state", "pf-state", capped("State", TEXT_LIMITS.place)],
  ["current_country", "pf-country", capped("Country", TEXT_LIMITS.place)],
  ["current_postal_code", "pf-zip", capped("ZIP code", TEXT_LIMITS.postalCode)],
  ["current_county", "pf-county", capped("County", TEXT_LIMITS.place)],
  ["linkedin_url", "pf-li", link("LinkedIn")],
  ["github_url", "pf-gh", link("GitHub")],
  ["portfolio_url", "pf-pt", link("Portfolio")],
  ["personal_website_url", "pf-ws", link("Website")],
  ["twitter_url", "pf-tw", link("Twitter / X")],
  ["stackoverflow_url", "pf-so", link("Stack Overflow")],
];

/** The boxes of the personal form that would send an employer an unusable value. */
export function personalProblems(form: PersonalForm, onBehalf: boolean): FieldProblem[] {
  const checks = PERSONAL_CHECKS.map(
    ([column, id, check]) => [id, check(form.values[column])] as const,
  );
  const age = onBehalf ? [] : ([["pf-age", ageProblem(form.age)]] as const);
  // The age box stands after the names and pronouns.
  return collectProblems([...checks.slice(0, 5), ...age, ...checks.slice(5)]);
}
