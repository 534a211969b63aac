// Which resume applications use, and whether the candidate has one at all.

import type { CandidateScope } from "../partner/candidateScope";
import type { BackendClient } from "../shell/backendClient";

export interface UsableResume {
  id: string;
  name: string;
}

/**
 * The uploaded, active, stored resume applications use, or null. An empty file is never it: it
 * would go out as a blank document.
 */
export async function findUsableResume(
  client: BackendClient,
  scope: CandidateScope,
): Promise<UsableResume | null> {
  const { data, error } = await client
    .from("candidate_documents")
    .select("id,name")
    .eq("user_id", scope.userId)
    .eq("kind", "resume")
    .eq("origin", "uploaded")
    .eq("status", "active")
    .is("trashed_at", null)
    .not("storage_path", "is", null)
    .or("size_bytes.is.null,size_bytes.gt.0")
    .order("use_for_applications", { ascending: false })
    .order("is_default", { ascending: false })
    .order("created_at", { ascending: false })
    .limit(1);
  if (error) throw error;
  const row = (data ?? [])[0] as { id: string; name: string | null } | undefined;
  return row ? { id: row.id, name: row.name ?? "" } : null;
}

export async function countActiveCoverLetters(
  client: BackendClient,
  scope: CandidateScope,
): Promise<number> {
  const { count, error } = await client
    .from("candidate_documents")
    .select("id", { count: "exact", head: true })
    .eq("user_id", scope.userId)
    .eq("kind", "cover_letter")
    .eq("status", "active");
  if (error) throw error;
  return count ?? 0;
}

const nonBlank = (value: unknown) => typeof value === "string" && value.trim() !== "";

export function hasUsableResume(
  found: UsableResume | null | undefined,
  resumeStoragePath: unknown,
): boolean {
  return Boolean(found) || nonBlank(resumeStoragePath);
}

export type ResumeSource =
  { kind: "unknown" } | { kind: "document"; name: string } | { kind: "profile" } | { kind: "none" };

/** Where the candidate's resume comes from; "unknown" while the lookup or the row is pending. */
export function resumeSource(
  found: UsableResume | null | undefined,
  resumeStoragePath: unknown,
  rowLoaded = true,
): ResumeSource {
  if (found === undefined || !rowLoaded) return { kind: "unknown" };
  if (found) return { kind: "document", name: found.name };
  return nonBlank(resumeStoragePath) ? { kind: "profile" } : { kind: "none" };
}
