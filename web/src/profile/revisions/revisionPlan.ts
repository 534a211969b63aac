// What opening a revision shows and what restoring it would change.

import { diffSnapshots, pickColumns, type SectionDiff } from "./revisionDiff";
import { PROFILE_SECTIONS, type SectionKey } from "../profileSections";
import { sectionList } from "./revisionLabels";
import type { ProfileRevision } from "./revisionStore";

export type RevisionMode = "changed" | "compare";

/** Revisions are listed newest first. */
export function revisionDiffs(
  revisions: readonly ProfileRevision[],
  index: number,
  mode: RevisionMode,
): SectionDiff[] {
  const revision = revisions[index]!;
  // From this revision to the current profile: "was" is what this revision holds, "now" is
  // what the profile holds today.
  if (mode === "compare") return diffSnapshots(revision.snapshot, revisions[0]!.snapshot);
  const older = revisions[index + 1];
  if (!older) return diffSnapshots(null, revision.snapshot);
  const fields = revision.changedFields;
  return diffSnapshots(pickColumns(older.snapshot, fields), pickColumns(revision.snapshot, fields));
}

/** Sections a restore of this revision would change: they differ from now in a stored column. */
export function restorableSections(
  revisions: readonly ProfileRevision[],
  index: number,
): SectionKey[] {
  const revision = revisions[index]!;
  const compare = diffSnapshots(revisions[0]!.snapshot, revision.snapshot);
  return compare
    .filter((diff) => diff.changes.some((c) => c.column in revision.snapshot))
    .filter((diff) => PROFILE_SECTIONS.find((s) => s.key === diff.section)?.restorable)
    .map((diff) => diff.section);
}

export function restoreFooterNote(isNewest: boolean, restorable: readonly SectionKey[]): string {
  if (restorable.length === 0) {
    return isNewest
      ? "This is the current profile."
      : "Nothing here differs from the current profile.";
  }
  return `Restoring changes ${sectionList(labelsOf(restorable))}.`;
}

export function labelsOf(keys: readonly SectionKey[]): string[] {
  return PROFILE_SECTIONS.filter((s) => keys.includes(s.key)).map((s) => s.label);
}
