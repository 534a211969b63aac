// How the revision history names columns, lists and entries in its change texts.

export const FIELD_LABELS: Record<string, string> = {
  location_filter_mode: "location filter mode",
  first_name: "first name",
  last_name: "last name",
  preferred_name: "preferred name",
  pronouns: "pronouns",
  email: "email",
  phone: "phone",
  middle_name: "middle name",
  address_line1: "address line 1",
  address_line2: "address line 2",
  current_city: "city",
  current_state: "state",
  current_country: "country",
  current_postal_code: "postal code",
  current_county: "county",
  linkedin_url: "LinkedIn",
  github_url: "GitHub",
  portfolio_url: "portfolio link",
  personal_website_url: "website",
  twitter_url: "Twitter",
  stackoverflow_url: "Stack Overflow",
  professional_summary: "summary",
  years_experience: "years of experience",
  seniority_band: "seniority",
  target_seniority_bands: "levels to apply at",
  education_level: "education level",
  new_grad: "new grad status",
  remote_preference: "remote preference",
  willing_to_relocate: "relocation preference",
  desired_start_date: "desired start date",
  notice_period_weeks: "notice period",
  min_salary: "minimum salary",
  max_salary: "maximum salary",
  salary_currency: "salary currency",
  pay_period: "pay period",
  hourly_rate: "hourly rate",
  legally_authorized_to_work_us: "US work authorization",
  visa_status: "visa status",
  visa_expiry_date: "visa expiry date",
  requires_h1b_sponsorship_now: "current H1B sponsorship need",
  requires_h1b_sponsorship_future: "future H1B sponsorship need",
  citizenship_status: "citizenship status",
  willing_to_travel_pct: "travel willingness",
  can_obtain_security_clearance: "security clearance eligibility",
  current_security_clearance: "current security clearance",
  over_18: "over-18 status",
  background_check_consent: "background check consent",
  drug_test_consent: "drug test consent",
  criminal_record: "criminal record disclosure",
  driver_license: "driver's license",
  non_compete_active: "non-compete status",
  how_did_you_hear: "how did you hear",
  work_type_preference: "work type preference",
  willing_to_work_weekends: "weekend availability",
  willing_to_work_overtime: "overtime availability",
  references_list: "references",
  political_contributions: "political contributions answer",
  political_contributions_detail: "political contributions explanation",
  securities_disciplinary_history: "securities disciplinary answer",
  securities_disciplinary_detail: "securities disciplinary explanation",
  outside_business_activities: "outside business activities answer",
  outside_business_activities_detail: "outside business activities explanation",
  military_spouse: "military spouse status",
  national_guard_or_reserves: "National Guard or Reserves service",
  projects: "projects",
  referrer: "referral source",
  gender: "gender",
  is_hispanic_or_latino: "Hispanic or Latino answer",
  veteran_status: "veteran status",
  disability_status: "disability status",
  lgbtq_status: "LGBTQ+ answer",
  transgender_identity: "transgender answer",
};

export const fieldLabel = (column: string): string =>
  FIELD_LABELS[column] ?? column.replace(/_/g, " ");

export const LIST_NOUNS: Record<string, [string, string]> = {
  skills: ["skill", "skills"],
  certifications: ["certification", "certifications"],
  languages_spoken: ["language", "languages"],
  target_roles: ["target role", "target roles"],
  target_role_families: ["target role family", "target role families"],
  preferred_locations: ["preferred location", "preferred locations"],
  preferred_companies: ["preferred company", "preferred companies"],
  blocked_companies: ["blocked company", "blocked companies"],
  preferred_skills: ["preferred skill", "preferred skills"],
  target_industries: ["target industry", "target industries"],
  preferred_company_sizes: ["company size", "company sizes"],
  previously_employed_at: ["past employer", "past employers"],
  race_ethnicity: ["race / ethnicity", "race / ethnicities"],
  citizenship_countries: ["citizenship country", "citizenship countries"],
  relatives_employed_at: [
    "employer with a relative or friend",
    "employers with a relative or friend",
  ],
  securities_licenses: ["securities license", "securities licenses"],
  target_locations: ["location", "locations"],
  target_seniority_bands: ["level", "levels"],
};

/** Entry lists: their noun and whether bullets are compared one by one. */
export const ENTRY_LISTS: Record<string, { noun: [string, string]; bullets: boolean }> = {
  work_experience: { noun: ["role", "roles"], bullets: true },
  education: { noun: ["entry", "entries"], bullets: false },
  projects: { noun: ["project", "projects"], bullets: true },
  references_list: { noun: ["reference", "references"], bullets: false },
};

export const LIST_ANSWERS: Record<string, { answered: string; cleared: string }> = {
  relatives_employed_at: {
    answered: "answered no relatives or friends at an employer",
    cleared: "cleared the relatives or friends answer",
  },
  securities_licenses: {
    answered: "answered no securities licenses",
    cleared: "cleared the securities licenses answer",
  },
};

export const count = (n: number, [one, many]: [string, string]) => `${n} ${n === 1 ? one : many}`;

/** "a", "a and b", "a, b and c". */
export function andList(items: readonly string[]): string {
  if (items.length <= 1) return items[0] ?? "";
  return `${items.slice(0, -1).join(", ")} and ${items[items.length - 1]}`;
}

/** Section labels in a title: "a and b" for two, "a, b, c and <n> more" past three. */
export function sectionList(labels: readonly string[]): string {
  if (labels.length > 3) return `${labels.slice(0, 3).join(", ")} and ${labels.length - 3} more`;
  if (labels.length === 2) return `${labels[0]} and ${labels[1]}`;
  return labels.join(", ");
}

export const capitalize = (text: string) => (text ? text[0]!.toUpperCase() + text.slice(1) : text);
