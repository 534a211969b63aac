// The candidate's profile row as the page holds it: read with one column list, with every
// missing value filled from the defaults, and every role's bullets as records, before anything
// looks at it.

import { SECTION_COLUMNS } from "./profileSections";

export interface RoleBullet {
  id: string;
  text: string;
}

export interface WorkExperienceEntry {
  id: string;
  company: string;
  title: string;
  location: string | null;
  start_date: string | null;
  end_date: string | null;
  is_current: boolean;
  bullets: RoleBullet[];
  sort_order: number;
  logo_url?: string | null;
  [member: string]: unknown;
}

export interface EducationEntry {
  id: string;
  institution: string;
  degree?: string | null;
  field_of_study?: string | null;
  start_date?: string | null;
  end_date?: string | null;
  gpa?: string | null;
  honors?: string | null;
  description?: string | null;
  logo_url?: string | null;
  sort_order?: number;
  [member: string]: unknown;
}

export interface SkillGroup {
  label: string;
  items: string[];
}

export interface Reference {
  id: string;
  name: string | null;
  relationship: string | null;
  company: string | null;
  email: string | null;
  phone: string | null;
}

/**
 * The row: typed where the page reads members by name, open for the rest. Every section column
 * is present after `withProfileDefaults`.
 */
export interface CandidateProfileRow {
  user_id: string;
  email: string | null;
  first_name: string | null;
  last_name: string | null;
  preferred_name: string | null;
  work_experience: WorkExperienceEntry[];
  education: EducationEntry[];
  projects: unknown[];
  skill_groups: SkillGroup[];
  skills: string[];
  languages_spoken: string[];
  certifications: string[];
  references_list: Reference[];
  new_grad: boolean;
  date_of_birth: string | null;
  age_years: number | null;
  age_as_of: string | null;
  resume_storage_path: string | null;
  parsed_summary: string | null;
  parsed_work_experience: unknown;
  parsed_education: unknown;
  [column: string]: unknown;
}

/** Columns that default to an empty list rather than null. */
export const LIST_COLUMNS: readonly string[] = [
  "education",
  "work_experience",
  "projects",
  "skill_groups",
  "skills",
  "certifications",
  "languages_spoken",
  "target_seniority_bands",
  "target_roles",
  "target_role_families",
  "preferred_locations",
  "preferred_companies",
  "blocked_companies",
  "preferred_skills",
  "target_industries",
  "preferred_company_sizes",
  "previously_employed_at",
  "references_list",
];

const OUTSIDE_SECTIONS = ["date_of_birth", "age_years", "age_as_of", "resume_storage_path"];

const PARSED_VALUES = [
  "parsed_summary:resume_parsed_data->>summary",
  "parsed_work_experience:resume_parsed_data->work_experience",
  "parsed_education:resume_parsed_data->education",
];

/** The select list every read of the profile row uses. */
export const PROFILE_COLUMN_LIST: string = [
  "user_id",
  ...SECTION_COLUMNS,
  ...OUTSIDE_SECTIONS,
  ...PARSED_VALUES,
].join(",");

const PARSED_KEYS = ["parsed_summary", "parsed_work_experience", "parsed_education"];

/** A complete row from whatever was stored (or nothing), for the given candidate. */
export function withProfileDefaults(
  stored: Record<string, unknown> | null | undefined,
  userId: string,
): CandidateProfileRow {
  const row: Record<string, unknown> = {};
  const source = stored ?? {};
  for (const column of [...SECTION_COLUMNS, ...OUTSIDE_SECTIONS, ...PARSED_KEYS]) {
    const value = source[column];
    row[column] = value === undefined ? null : value;
  }
  for (const column of LIST_COLUMNS) {
    if (!Array.isArray(row[column])) row[column] = [];
  }
  if (typeof row.new_grad !== "boolean") row.new_grad = false;
  row.user_id = userId;
  row.work_experience = (row.work_experience as unknown[])
    .filter((entry) => entry !== null && typeof entry === "object")
    .map((entry) => normalizeRole(entry as Record<string, unknown>));
  return row as CandidateProfileRow;
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");

/**
 * A stored role with its bullets as {id, text} records: texts get a position-based id, records
 * keep theirs (trimmed) and bullets without text are dropped. Every other member is kept, the
 * logo and the role's id included.
 */
export function normalizeRole(role: Record<string, unknown>): WorkExperienceEntry {
  const roleId = text(role.id);
  const stored = Array.isArray(role.bullets) ? role.bullets : [];
  const bullets: RoleBullet[] = [];
  stored.forEach((bullet, index) => {
    const generated = `${roleId}-bullet-${index + 1}`;
    if (typeof bullet === "string") {
      const trimmed = bullet.trim();
      if (trimmed) bullets.push({ id: generated, text: trimmed });
    } else if (bullet && typeof bullet === "object") {
      const record = bullet as Record<string, unknown>;
      const trimmed = text(record.text).trim();
      if (trimmed) bullets.push({ id: text(record.id).trim() || generated, text: trimmed });
    }
  });
  return { ...role, bullets } as WorkExperienceEntry;
}
