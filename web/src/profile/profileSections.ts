// The profile's sections: which columns each one holds. Editors save by section, the revision
// history restores by section, and an operator may write exactly the union of their columns.

export type SectionKey =
  | "identity"
  | "contact"
  | "links"
  | "summary"
  | "work_experience"
  | "education"
  | "projects"
  | "skills"
  | "certifications"
  | "preferences"
  | "work_authorization"
  | "screening"
  | "eeo"
  | "documents";

export interface ProfileSection {
  key: SectionKey;
  label: string;
  columns: readonly string[];
  restorable: boolean;
}

const section = (
  key: SectionKey,
  label: string,
  columns: string[],
  restorable = true,
): ProfileSection => Object.freeze({ key, label, columns: Object.freeze(columns), restorable });

export const PROFILE_SECTIONS: readonly ProfileSection[] = Object.freeze([
  section("identity", "Identity", ["first_name", "last_name", "preferred_name", "pronouns"]),
  section("contact", "Contact", [
    "email",
    "phone",
    "middle_name",
    "address_line1",
    "address_line2",
    "current_city",
    "current_state",
    "current_country",
    "current_postal_code",
    "current_county",
  ]),
  section("links", "Links", [
    "linkedin_url",
    "github_url",
    "portfolio_url",
    "personal_website_url",
    "twitter_url",
    "stackoverflow_url",
  ]),
  section("summary", "Summary", ["professional_summary"]),
  section("work_experience", "Work experience", ["work_experience"]),
  section("education", "Education", ["education"]),
  section("projects", "Projects", ["projects"]),
  section("skills", "Skills", ["skill_groups", "skills", "languages_spoken"]),
  section("certifications", "Certifications", ["certifications"]),
  section("preferences", "Preferences", [
    "years_experience",
    "seniority_band",
    "target_seniority_bands",
    "education_level",
    "new_grad",
    "target_roles",
    "target_role_families",
    "preferred_locations",
    "remote_preference",
    "willing_to_relocate",
    "desired_start_date",
    "notice_period_weeks",
    "min_salary",
    "max_salary",
    "salary_currency",
    "pay_period",
    "hourly_rate",
    "preferred_companies",
    "blocked_companies",
    "preferred_skills",
    "target_industries",
    "preferred_company_sizes",
    "willing_to_travel_pct",
    "referrer",
    "target_locations",
    "location_filter_mode",
  ]),
  section("work_authorization", "Work authorization", [
    "legally_authorized_to_work_us",
    "visa_status",
    "visa_expiry_date",
    "requires_h1b_sponsorship_now",
    "requires_h1b_sponsorship_future",
    "citizenship_status",
    "citizenship_countries",
    "can_obtain_security_clearance",
    "current_security_clearance",
    "ead_start_date",
    "ead_end_date",
    "h1b_petition_type",
  ]),
  section("screening", "Screening", [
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
    "relatives_employed_at",
    "political_contributions",
    "political_contributions_detail",
    "securities_disciplinary_history",
    "securities_disciplinary_detail",
    "securities_licenses",
    "outside_business_activities",
    "outside_business_activities_detail",
    "military_spouse",
    "national_guard_or_reserves",
  ]),
  section("eeo", "EEO", [
    "gender",
    "race_ethnicity",
    "is_hispanic_or_latino",
    "veteran_status",
    "disability_status",
    "lgbtq_status",
    "transgender_identity",
  ]),
  section("documents", "Documents", [], false),
]);

/** Every column of every section: what an operator may write on a candidate's behalf. */
export const SECTION_COLUMNS: ReadonlySet<string> = new Set(
  PROFILE_SECTIONS.flatMap((s) => s.columns),
);

export const RESTORABLE_SECTIONS: readonly SectionKey[] = PROFILE_SECTIONS.filter(
  (s) => s.restorable,
).map((s) => s.key);

export function sectionByKey(key: string): ProfileSection | undefined {
  return PROFILE_SECTIONS.find((s) => s.key === key);
}

/** The sections, in section order, that hold at least one of the columns. */
export function sectionsTouching(columns: Iterable<string>): ProfileSection[] {
  const touched = new Set(columns);
  return PROFILE_SECTIONS.filter((s) => s.columns.some((c) => touched.has(c)));
}
