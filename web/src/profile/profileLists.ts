// Small list helpers the profile editors share: ids, moving, tags, skills and display order.

import type { EducationEntry, SkillGroup, WorkExperienceEntry } from "./profileRow";

export function newLocalId(prefix: string): string {
  return `${prefix}-${crypto.randomUUID()}`;
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");

export function moveItem<T>(list: readonly T[], from: number, to: number): T[] {
  const copy = [...list];
  const inRange = (i: number) => Number.isInteger(i) && i >= 0 && i < copy.length;
  if (!inRange(from) || !inRange(to) || from === to) return copy;
  const [item] = copy.splice(from, 1);
  copy.splice(to, 0, item as T);
  return copy;
}

/** Trimmed, non-empty texts without case-insensitive repeats; the first written form wins. */
export function uniqueTexts(values: Iterable<unknown>): string[] {
  const seen = new Set<string>();
  const out: string[] = [];
  for (const value of values) {
    if (typeof value !== "string") continue;
    const trimmed = value.trim();
    const key = trimmed.toLowerCase();
    if (!trimmed || seen.has(key)) continue;
    seen.add(key);
    out.push(trimmed);
  }
  return out;
}

/** Pieces of a pasted text, split on commas and line breaks, new to the list and to each other. */
export function splitTags(input: string, existing: readonly string[]): string[] {
  const known = new Set(existing.map((item) => item.trim().toLowerCase()));
  return uniqueTexts(input.split(/[,\r\n]+/)).filter((piece) => !known.has(piece.toLowerCase()));
}

/** The flat skills list the groups imply. */
export function uniqueSkills(groups: readonly SkillGroup[] | unknown): string[] {
  if (!Array.isArray(groups)) return [];
  return uniqueTexts(
    groups.flatMap((group) =>
      group && typeof group === "object" && Array.isArray((group as SkillGroup).items)
        ? (group as SkillGroup).items
        : [],
    ),
  );
}

export const skillCount = (groups: readonly SkillGroup[]): number => uniqueSkills(groups).length;

const order = (entry: { sort_order?: unknown }): number =>
  typeof entry.sort_order === "number" && Number.isFinite(entry.sort_order) ? entry.sort_order : 0;

/** Entries by their stored position. */
export function bySortOrder<T extends { sort_order?: unknown }>(entries: readonly T[]): T[] {
  return [...entries].sort((a, b) => order(a) - order(b));
}

export function sortRolesForDisplay(roles: readonly WorkExperienceEntry[]): WorkExperienceEntry[] {
  if (new Set(roles.map(order)).size > 1) return bySortOrder(roles);
  return [...roles].sort((a, b) => {
    if (Boolean(a.is_current) !== Boolean(b.is_current)) return a.is_current ? -1 : 1;
    const as = text(a.start_date);
    const bs = text(b.start_date);
    return as < bs ? 1 : as > bs ? -1 : 0;
  });
}

export function sortEducationForDisplay(entries: readonly EducationEntry[]): EducationEntry[] {
  return [...entries].sort((a, b) => {
    const ae = text(a.end_date);
    const be = text(b.end_date);
    return ae < be ? 1 : ae > be ? -1 : 0;
  });
}
