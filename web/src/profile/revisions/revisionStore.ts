// The numbered revisions every profile write leaves behind, and restores from them.

import type { CandidateScope } from "../../partner/candidateScope";
import type { BackendClient } from "../../shell/backendClient";
import { RESTORABLE_SECTIONS } from "../profileSections";

export interface ProfileRevision {
  id: string;
  revisionNo: number;
  snapshot: Record<string, unknown>;
  changedFields: string[];
  actorEmail: string | null;
  actorKind: string | null;
  source: string;
  restoredFrom: string | null;
  note: string | null;
  createdAt: string | null;
  updatedAt: string | null;
}

const COLUMNS =
  "id,revision_no,snapshot,changed_fields,actor_email,actor_kind,source,restored_from,note,created_at,updated_at";

type RevisionRow = Record<string, unknown>;

const text = (value: unknown): string | null => (typeof value === "string" ? value : null);

export function revisionFromRow(row: RevisionRow): ProfileRevision {
  return {
    id: String(row.id),
    revisionNo: Number(row.revision_no),
    snapshot:
      row.snapshot && typeof row.snapshot === "object"
        ? (row.snapshot as Record<string, unknown>)
        : {},
    changedFields: Array.isArray(row.changed_fields)
      ? row.changed_fields.filter((f): f is string => typeof f === "string")
      : [],
    actorEmail: text(row.actor_email),
    actorKind: text(row.actor_kind),
    source: text(row.source) ?? "",
    restoredFrom: text(row.restored_from),
    note: text(row.note),
    createdAt: text(row.created_at),
    updatedAt: text(row.updated_at),
  };
}

export async function listRevisions(
  client: BackendClient,
  scope: CandidateScope,
): Promise<ProfileRevision[]> {
  const { data, error } = await client
    .from("candidate_profile_revisions")
    .select(COLUMNS)
    .eq("user_id", scope.userId)
    .order("revision_no", { ascending: false });
  if (error) throw error;
  return ((data ?? []) as RevisionRow[]).map(revisionFromRow);
}

export async function countRevisions(
  client: BackendClient,
  scope: CandidateScope,
): Promise<number> {
  const { count, error } = await client
    .from("candidate_profile_revisions")
    .select("id", { count: "exact", head: true })
    .eq("user_id", scope.userId);
  if (error) throw error;
  return count ?? 0;
}

export const NOTHING_RESTORABLE = "Nothing restorable in the selection.";

/** Restores the given sections of a revision, or all of them without a selection. */
export async function restoreRevision(
  client: BackendClient,
  scope: CandidateScope,
  revisionId: string,
  sections?: readonly string[],
): Promise<void> {
  let kept: string[] | null = null;
  if (sections) {
    kept = sections.filter((s) => (RESTORABLE_SECTIONS as readonly string[]).includes(s));
    if (kept.length === 0) throw new Error(NOTHING_RESTORABLE);
  }
  const { error } = await client.rpc("profile_restore", {
    p_user: scope.userId,
    p_revision: revisionId,
    p_sections: kept,
  });
  if (error) throw error;
}

export function revisionActor(
  revision: Pick<ProfileRevision, "actorEmail" | "actorKind">,
  sessionEmail: string | null,
): string {
  const email = revision.actorEmail ?? "";
  if (email && sessionEmail && email.toLowerCase() === sessionEmail.toLowerCase()) return "You";
  if (revision.actorKind === "system") return "system";
  return email;
}
