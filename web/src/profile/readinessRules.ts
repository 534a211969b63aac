// The answers employer application forms ask for, as rules over a profile row. Pure: the row
// and whether a usable resume exists are all a rule reads.

export type RuleOutcome = "met" | "missing" | "invalid" | "not_applicable";
export type ReadinessRow = Record<string, unknown>;
export type Rule = (row: ReadinessRow, hasResume: boolean, today: string) => RuleOutcome;

export const textPresent = (value: unknown): boolean =>
  typeof value === "string" && value.trim() !== "";
export const answered = (value: unknown): boolean => value !== null && value !== undefined;
export const count = (value: unknown): number => (Array.isArray(value) ? value.length : 0);
const digits = (value: unknown): number =>
  typeof value === "string" ? (value.match(/[0-9]/g) ?? []).length : 0;

const met = (ok: boolean): RuleOutcome => (ok ? "met" : "missing");
export const present =
  (column: string): Rule =>
  (row) =>
    met(textPresent(row[column]));
export const isAnswered =
  (...columns: string[]): Rule =>
  (row) =>
    met(columns.every((c) => answered(row[c])));
export const listed =
  (column: string): Rule =>
  (row) =>
    met(count(row[column]) >= 1);

const WHOLE_ADDRESS = /,?\s+[A-Za-z]{2}\.?\s+\d{5}(-\d{4})?\s*$/;

export const addressRule: Rule = (row) => {
  const line = row.address_line1;
  if (!textPresent(line)) return "missing";
  return WHOLE_ADDRESS.test((line as string).trim()) ? "invalid" : "met";
};

export const LINKEDIN_DOMAIN = "linkedin.com";

export const linkedinRule: Rule = (row) => {
  const value = row.linkedin_url;
  if (!textPresent(value)) return "missing";
  const trimmed = (value as string).trim();
  const address = trimmed.startsWith("http") ? trimmed : `https://${trimmed}`;
  let host: string;
  try {
    host = new URL(address).hostname.toLowerCase().replace(/^www\./, "");
  } catch {
    return "invalid";
  }
  return host === LINKEDIN_DOMAIN || host.endsWith(`.${LINKEDIN_DOMAIN}`) ? "met" : "invalid";
};

export const postalCodeRule: Rule = (row) => {
  const code = row.current_postal_code;
  if (!textPresent(code)) return "missing";
  return digits(code) < 2 || (code as string).length > 12 ? "invalid" : "met";
};

export const phoneRule: Rule = (row) => {
  if (!textPresent(row.phone)) return "missing";
  const n = digits(row.phone);
  return n >= 7 && n <= 15 ? "met" : "invalid";
};

const DECLINES = [
  /prefer not/,
  /decline/,
  /do not wish/,
  /not disclose/,
  /choose not/,
  /\bself.?identify\b/,
  /\bno\s+pronouns?\b/,
  /\b(use|just)\s+my name\b/,
];

export function pronounsAnswered(pronouns: unknown, gender: unknown): boolean {
  const normal = (typeof pronouns === "string" ? pronouns : "")
    .trim()
    .toLowerCase()
    .replace(/\s*\/\s*/g, "/")
    .replace(/\s+/g, " ");
  if (normal === "") {
    const g = typeof gender === "string" ? gender.trim().toLowerCase() : "";
    return ["male", "man", "female", "woman"].includes(g);
  }
  if (DECLINES.some((pattern) => pattern.test(normal))) return true;
  if (normal === "any pronouns" || normal === "ask me") return true;
  return /^[a-z]+(\/[a-z]+){1,2}$/.test(normal);
}

export const pronounsRule: Rule = (row) => {
  if (pronounsAnswered(row.pronouns, row.gender)) return "met";
  return textPresent(row.pronouns) ? "invalid" : "missing";
};

export function isUnitedStates(country: unknown): boolean {
  const normal = (typeof country === "string" ? country : "")
    .trim()
    .toLowerCase()
    .replace(/\./g, "")
    .replace(/\s+/g, " ");
  return ["united states", "united states of america", "usa", "us"].includes(normal);
}

export const countyRule: Rule = (row) => {
  if (!("current_county" in row) || !isUnitedStates(row.current_country)) return "not_applicable";
  return met(textPresent(row.current_county));
};

export const dateOfBirthRule: Rule = (row) => {
  if (!("date_of_birth" in row) && !("age_years" in row)) return "not_applicable";
  return met(textPresent(row.date_of_birth) || typeof row.age_years === "number");
};

const leadingDate = (value: unknown): string | null => {
  const found = typeof value === "string" ? /^\d{4}-\d{2}-\d{2}/.exec(value) : null;
  return found ? found[0] : null;
};

export const authorizationEndRule: Rule = (row, _hasResume, today) => {
  if (!("visa_expiry_date" in row)) return "not_applicable";
  const status = typeof row.visa_status === "string" ? row.visa_status : "";
  if (!/(^|[^a-z0-9])(opt|f1|f-1)(?![a-z0-9])/i.test(status)) return "not_applicable";
  const ead = leadingDate(row.ead_end_date);
  if (ead !== null && ead >= today) return "met";
  const visa = leadingDate(row.visa_expiry_date);
  if (visa !== null) return visa < today ? "invalid" : "met";
  return ead !== null ? "invalid" : "missing";
};

export const educationRule: Rule = (row) =>
  met(count(row.education) >= 1 || Number(row.parsed_education_count) >= 1);

export const workExperienceRule: Rule = (row) =>
  met(count(row.work_experience) >= 1 || Number(row.parsed_work_experience_count) >= 1);

export const gpaRule: Rule = (row) => {
  const schools = (Array.isArray(row.education) ? row.education : []).filter(
    (e): e is Record<string, unknown> =>
      e !== null &&
      typeof e === "object" &&
      textPresent((e as Record<string, unknown>).institution),
  );
  if (schools.length === 0) return "missing";
  return met(schools.every((e) => textPresent(e.gpa)));
};

export const securityClearanceRule: Rule = (row) =>
  met(textPresent(row.current_security_clearance) && answered(row.can_obtain_security_clearance));

export const citizenshipCountriesRule: Rule = (row) =>
  met(Array.isArray(row.citizenship_countries) && row.citizenship_countries.some(textPresent));
