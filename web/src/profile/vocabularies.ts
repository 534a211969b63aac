// The stored values the profile's choice fields take, with the labels the page shows for them.

export interface ChoiceOption {
  value: string;
  label: string;
}

const options = (pairs: Array<[string, string]>): readonly ChoiceOption[] =>
  Object.freeze(pairs.map(([value, label]) => Object.freeze({ value, label })));

/** Tri-state answers: the select's values stand for null, true and false. */
export type TriValue = "unanswered" | "yes" | "no";

export function triOptions(unansweredLabel = "Not answered"): readonly ChoiceOption[] {
  return options([
    ["unanswered", unansweredLabel],
    ["yes", "Yes"],
    ["no", "No"],
  ]);
}

export function toTri(value: unknown): TriValue {
  return value === true ? "yes" : value === false ? "no" : "unanswered";
}

export function fromTri(value: string): boolean | null {
  return value === "yes" ? true : value === "no" ? false : null;
}

/** The label of single-choice lists' empty choice, which stores null. */
export const UNANSWERED_LABEL = "Unanswered";

export const CITIZENSHIP_STATUSES = options([
  ["us_citizen", "US citizen"],
  ["permanent_resident", "Permanent resident"],
  ["visa_holder", "Visa holder"],
  ["other", "Other"],
]);

export const H1B_PETITION_TYPES = options([
  ["new_cap", "New H-1B (cap lottery)"],
  ["transfer", "Transfer of a current H-1B"],
]);

export const VISA_STATUS_SUGGESTIONS: readonly string[] = Object.freeze([
  "F-1 OPT",
  "F-1 STEM OPT",
  "F-1 CPT",
  "H-1B",
  "H-4 EAD",
  "L-2 EAD",
  "O-1",
  "TN",
  "Green card",
  "US citizen",
]);

export const PAY_PERIODS = options([
  ["annual", "Annual"],
  ["hourly", "Hourly"],
]);

export const EDUCATION_LEVELS = options([
  ["none", "No degree"],
  ["associates", "Associate degree"],
  ["bachelors", "Bachelor's degree"],
  ["masters", "Master's degree"],
  ["phd", "Doctorate"],
  ["jd", "JD"],
  ["md", "MD"],
]);

/** Levels in rank order, lowest first. */
export const LEVELS = options([
  ["intern", "Intern"],
  ["entry", "Entry level"],
  ["junior", "Junior"],
  ["mid", "Mid level"],
  ["senior", "Senior"],
  ["lead", "Lead"],
  ["staff", "Staff"],
  ["principal", "Principal"],
  ["manager", "Manager"],
  ["director", "Director"],
  ["vp", "VP"],
  ["executive", "Executive"],
]);

export const REMOTE_PREFERENCES = options([
  ["no_preference", "No preference"],
  ["remote", "Remote only"],
  ["hybrid", "Hybrid OK"],
  ["onsite", "On-site OK"],
]);

export const LOCATION_FILTER_MODES = options([
  ["local_first", "Local first"],
  ["strict", "Strict"],
]);

export const WORK_TYPES = options([
  ["full_time", "Full time"],
  ["part_time", "Part time"],
  ["contract", "Contract"],
  ["internship", "Internship"],
  ["any", "Any of these"],
]);

/** EEO lists store the label itself; the empty choice stores null. */
export const EEO_UNSET_LABEL = "Not set (agent declines to answer)";

const labelsOnly = (labels: string[]) => options(labels.map((l) => [l, l]));

export const GENDERS = labelsOnly(["Prefer not to say", "Female", "Male", "Non-binary", "Other"]);
export const RACES = labelsOnly([
  "Prefer not to say",
  "American Indian or Alaska Native",
  "South Asian",
  "East Asian",
  "Southeast Asian",
  "Asian",
  "Black or African American",
  "Hispanic or Latino",
  "Native Hawaiian or Other Pacific Islander",
  "White",
  "Two or More Races",
]);
export const VETERAN_STATUSES = labelsOnly([
  "Prefer not to say",
  "I am not a protected veteran",
  "I identify as a protected veteran",
]);
export const DISABILITY_STATUSES = labelsOnly([
  "Prefer not to say",
  "Yes, I have a disability",
  "No, I do not have a disability",
]);
export const YES_NO_DECLINE = labelsOnly(["Yes", "No", "Prefer not to answer"]);

/** The label of a stored value; the value itself when no option has it; null when empty. */
export function optionLabel(list: readonly ChoiceOption[], value: unknown): string | null {
  if (value === null || value === undefined || value === "") return null;
  const text = String(value);
  return list.find((o) => o.value === text)?.label ?? text;
}

/** Levels in rank order; values outside the list after them, alphabetically. */
export function sortLevels(values: readonly string[]): string[] {
  const rank = new Map(LEVELS.map((l, i) => [l.value, i]));
  const unique = [...new Set(values.map((v) => v.trim()).filter(Boolean))];
  return unique.sort((a, b) => {
    const ra = rank.get(a);
    const rb = rank.get(b);
    if (ra !== undefined && rb !== undefined) return ra - rb;
    if (ra !== undefined) return -1;
    if (rb !== undefined) return 1;
    return a.localeCompare(b);
  });
}
