// "Edited <when> by <actor>" under each part of the page: the newest revision that touched it.

import { timeAgo } from "../../board/timeAgo";
import { sectionsTouching, type SectionKey } from "../profileSections";
import { revisionActor, type ProfileRevision } from "./revisionStore";

export interface SectionEdit {
  revisionNo: number;
  actor: string;
  when: string | null;
}

/** For each section, the newest revision (after the first) that changed one of its columns. */
export function lastEdits(
  revisions: readonly ProfileRevision[],
  sessionEmail: string | null,
  now: number = Date.now(),
): Map<SectionKey, SectionEdit> {
  const edits = new Map<SectionKey, SectionEdit>();
  const newestFirst = [...revisions].sort((a, b) => b.revisionNo - a.revisionNo);
  for (const revision of newestFirst) {
    if (revision.revisionNo === 1) continue;
    for (const section of sectionsTouching(revision.changedFields)) {
      if (edits.has(section.key)) continue;
      edits.set(section.key, {
        revisionNo: revision.revisionNo,
        actor: revisionActor(revision, sessionEmail),
        when: timeAgo(revision.createdAt, now),
      });
    }
  }
  return edits;
}

/** The note of a group of sections, or null. */
export function editedNote(
  edits: Map<SectionKey, SectionEdit>,
  keys: readonly SectionKey[],
): string | null {
  let newest: SectionEdit | undefined;
  for (const key of keys) {
    const edit = edits.get(key);
    if (edit && (!newest || edit.revisionNo > newest.revisionNo)) newest = edit;
  }
  if (!newest || !newest.when) return null;
  return `Edited ${newest.when} by ${newest.actor}`;
}
