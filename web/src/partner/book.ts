// The operator's book: the candidates they may work for, one entry per candidate, in a stable
// order. Recruiters' books come from their active assignments; partner admins see every
// candidate of their company.

export interface BookEntry {
  user_id: string;
  name: string;
  email: string | null;
  external_id: string | null;
  assigned_at: string | null;
  draft: boolean;
}

export interface AssignmentRow {
  candidate_user_id: string;
  is_active: boolean | null;
  assigned_at: string | null;
}

export interface BookProfileRow {
  user_id: string;
  first_name?: string | null;
  last_name?: string | null;
  email?: string | null;
  partner_external_id?: string | null;
  portal_intake?: string | null;
}

export interface PartnerCandidateRow extends BookProfileRow {
  is_draft?: boolean | null;
}

const nonEmpty = (value: string | null | undefined): value is string =>
  typeof value === "string" && value !== "";

export function candidateDisplayName(row: BookProfileRow): string {
  const name = [row.first_name, row.last_name].filter(nonEmpty).join(" ");
  if (name !== "") return name;
  if (nonEmpty(row.email)) return row.email;
  return row.user_id.slice(0, 8);
}

export function sortBook(entries: readonly BookEntry[]): BookEntry[] {
  return [...entries].sort(
    (a, b) =>
      a.name.localeCompare(b.name) ||
      (a.email ?? "").localeCompare(b.email ?? "") ||
      a.user_id.localeCompare(b.user_id),
  );
}

const entryOf = (row: BookProfileRow, assignedAt: string | null, draft: boolean): BookEntry => ({
  user_id: row.user_id,
  name: candidateDisplayName(row),
  email: row.email ?? null,
  external_id: row.partner_external_id ?? null,
  assigned_at: assignedAt,
  draft,
});

/** The candidate ids of the active assignments, each once, in the order first seen. */
export function activeAssignmentIds(assignments: readonly AssignmentRow[]): string[] {
  return [...new Set(assignments.filter((a) => a.is_active).map((a) => a.candidate_user_id))];
}

export function bookFromAssignments(
  assignments: readonly AssignmentRow[],
  profiles: readonly BookProfileRow[],
): BookEntry[] {
  const latest = new Map<string, string | null>();
  for (const assignment of assignments) {
    if (!assignment.is_active) continue;
    const id = assignment.candidate_user_id;
    const seen = latest.get(id);
    const next = assignment.assigned_at;
    if (
      !latest.has(id) ||
      (next !== null && (seen === null || seen === undefined || next > seen))
    ) {
      latest.set(id, next);
    }
  }
  const profileOf = new Map(profiles.map((row) => [row.user_id, row]));
  const entries: BookEntry[] = [];
  for (const [id, assignedAt] of latest) {
    const profile = profileOf.get(id);
    if (profile) entries.push(entryOf(profile, assignedAt, profile.portal_intake === "draft"));
  }
  return sortBook(entries);
}

export function bookFromPartnerRows(rows: readonly PartnerCandidateRow[]): BookEntry[] {
  return sortBook(rows.map((row) => entryOf(row, null, row.is_draft === true)));
}

/** The entry of that user, else the first one; null for an empty book. */
export function pickActiveEntry(
  book: readonly BookEntry[],
  userId: string | null | undefined,
): BookEntry | null {
  return book.find((entry) => entry.user_id === userId) ?? book[0] ?? null;
}

export interface DraftNotice {
  title: string;
  body: string;
}

export function draftNotice(book: readonly BookEntry[], userId: string): DraftNotice | null {
  const entry = book.find((candidate) => candidate.user_id === userId);
  if (!entry?.draft) return null;
  return {
    title: "This candidate is still a draft",
    body: "Their company has not finished adding them in the portal, so some answers may be missing. This run goes ahead. Cloud runs and autopilot wait until they are finished.",
  };
}

/** Entries whose name or e-mail holds the query, ignoring case; all for a blank query. */
export function filterBook(book: readonly BookEntry[], query: string): BookEntry[] {
  const needle = query.trim().toLowerCase();
  if (needle === "") return [...book];
  return book.filter(
    (entry) =>
      entry.name.toLowerCase().includes(needle) ||
      (entry.email ?? "").toLowerCase().includes(needle),
  );
}
