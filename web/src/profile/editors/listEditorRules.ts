// Checks and saved forms of the experience, education and skills editors.

import { endsBeforeStart, lengthProblem, TEXT_LIMITS } from "./fieldRules";
import { isYearMonth } from "../profileDates";
import { bySortOrder, newLocalId } from "../profileLists";
import {
  normalizeRole,
  type EducationEntry,
  type SkillGroup,
  type WorkExperienceEntry,
} from "../profileRow";

const text = (value: unknown): string => (typeof value === "string" ? value : "");
const orNull = (value: unknown): string | null => text(value).trim() || null;

export function newRole(): WorkExperienceEntry {
  return {
    id: newLocalId("role"),
    company: "",
    title: "",
    location: null,
    start_date: null,
    end_date: null,
    is_current: false,
    bullets: [],
    sort_order: 0,
  };
}

export const newEducation = (): EducationEntry => ({
  id: newLocalId("education"),
  institution: "",
  sort_order: 0,
});

export const newBullet = (entryId: string) => ({
  id: `${entryId}-bullet-${crypto.randomUUID()}`,
  text: "",
});

export const rolesForEditing = (roles: readonly WorkExperienceEntry[]) =>
  bySortOrder(roles).map((r) => normalizeRole(r));

export function validateRoles(roles: readonly WorkExperienceEntry[]): string | null {
  for (const role of roles) {
    const company = text(role.company).trim();
    const title = text(role.title).trim();
    if (!company) return `"${title || "A role"}" is missing its company.`;
    if (!title) return `The role at ${company} is missing its title.`;
    if (!isYearMonth(role.start_date) || !isYearMonth(role.end_date)) {
      return `Dates for ${company} must be YYYY-MM or YYYY.`;
    }
    if (!role.is_current && !text(role.end_date).trim() && text(role.start_date).trim()) {
      return `${company} needs an end date, or mark it as current.`;
    }
    if (!role.is_current && endsBeforeStart(role.start_date, role.end_date)) {
      return `The role at ${company} ends before it starts. Check its dates.`;
    }
    const tooLong =
      lengthProblem(title, "A title", TEXT_LIMITS.title) ??
      lengthProblem(company, "A company name", TEXT_LIMITS.title) ??
      role.bullets
        .map((b) => lengthProblem(text(b.text), `A bullet at ${company}`, TEXT_LIMITS.bullet))
        .find((p) => p !== null) ??
      null;
    if (tooLong) return tooLong;
  }
  return null;
}

/**
 * The roles as saved, in rail order. Every member the editor does not own (the id, the logo and
 * anything else stored with the role) is carried over unchanged.
 */
export function savedRoles(roles: readonly WorkExperienceEntry[]): WorkExperienceEntry[] {
  return roles.map((role, index) => ({
    ...role,
    company: text(role.company).trim(),
    title: text(role.title).trim(),
    location: role.location ?? null,
    start_date: orNull(role.start_date),
    end_date: role.is_current ? null : orNull(role.end_date),
    is_current: role.is_current === true,
    bullets: role.bullets.filter((b) => text(b.text).trim() !== ""),
    sort_order: index,
  }));
}

export function validateEducation(entries: readonly EducationEntry[]): string | null {
  for (const entry of entries) {
    const institution = text(entry.institution).trim();
    if (!institution) return "An entry is missing its institution.";
    if (!isYearMonth(entry.start_date) || !isYearMonth(entry.end_date)) {
      return `Dates for ${institution} must be YYYY-MM or YYYY. A bare year stays a bare year on the resume.`;
    }
    if (endsBeforeStart(entry.start_date, entry.end_date)) {
      return `${institution} ends before it starts. Check its dates.`;
    }
  }
  return null;
}

export function savedEducation(entries: readonly EducationEntry[]): EducationEntry[] {
  return entries.map((entry, index) => ({
    ...entry,
    institution: text(entry.institution).trim(),
    degree: orNull(entry.degree),
    field_of_study: orNull(entry.field_of_study),
    start_date: orNull(entry.start_date),
    end_date: orNull(entry.end_date),
    gpa: orNull(entry.gpa),
    honors: orNull(entry.honors),
    logo_url: orNull(entry.logo_url),
    sort_order: index,
  }));
}

export function validateSkillGroups(groups: readonly SkillGroup[]): string | null {
  const seen = new Set<string>();
  for (const group of groups) {
    const label = text(group.label).trim();
    if (!label) return "A category is missing its name.";
    if (seen.has(label.toLowerCase())) return `Two categories are both named "${label}".`;
    seen.add(label.toLowerCase());
  }
  return null;
}

export const savedSkillGroups = (groups: readonly SkillGroup[]): SkillGroup[] =>
  groups
    .filter((g) => g.items.length > 0)
    .map((g) => ({ label: g.label.trim(), items: [...g.items] }));

/**
 * What the skills editor writes. Empty groups go out only when the editor opened with skills and
 * the user removed them: an editor that opened on nothing never writes an empty list over what
 * the backend may hold.
 */
export function skillsSaveFields(
  groups: readonly SkillGroup[],
  openedWithSkills: boolean,
  languages: readonly string[],
): { skill_groups?: SkillGroup[]; languages_spoken: string[] } {
  const saved = savedSkillGroups(groups);
  if (saved.length === 0 && !openedWithSkills) return { languages_spoken: [...languages] };
  return { skill_groups: saved, languages_spoken: [...languages] };
}
