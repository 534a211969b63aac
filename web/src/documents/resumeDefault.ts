// Which resume stays the default after an upload. The backend makes the first stored resume the
// default on its own; a file it could not read (or an empty one) must not take that place, since
// every application would attach it.

import type { CandidateDocument, ResumeImport } from "./documentStore";
import type { UsableResume } from "./usableResume";

export type DefaultRepair = { kind: "restore"; id: string } | { kind: "clear"; id: string } | null;

export function unusableUpload(doc: CandidateDocument, imported: ResumeImport | null): boolean {
  if (doc.kind !== "resume") return false;
  return doc.sizeBytes === 0 || (imported !== null && !imported.parsed && imported.unreadable);
}

/**
 * What to do after an upload: hand the default back to the resume applications used before, or
 * take it off the new file when there was none; nothing when the upload is usable or did not
 * become the default.
 */
export function defaultAfterUpload(
  doc: CandidateDocument,
  imported: ResumeImport | null,
  before: UsableResume | null | undefined,
): DefaultRepair {
  if (!doc.isDefault || !unusableUpload(doc, imported)) return null;
  if (before && before.id !== doc.id) return { kind: "restore", id: before.id };
  return { kind: "clear", id: doc.id };
}
