// Profile revisions for tests: one per number, written by the signed-in user from the desktop.

import type { ProfileRevision } from "../revisionStore";

export const revisionOf = (
  revisionNo: number,
  snapshot: Record<string, unknown>,
  changedFields: string[],
  extra: Partial<ProfileRevision> = {},
): ProfileRevision => ({
  id: `r${revisionNo}`,
  revisionNo,
  snapshot,
  changedFields,
  actorEmail: "me@x.co",
  actorKind: "user",
  source: "desktop",
  restoredFrom: null,
  note: null,
  createdAt: new Date().toISOString(),
  updatedAt: null,
  ...extra,
});
