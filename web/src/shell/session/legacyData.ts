// Data an earlier recruiter mode left in settings.json. Its presence asks the user to sign in
// as themselves once; the answer removes it for good.

import { isPlainObject } from "../preferences";

/** Whether either stored value is a plain object with at least one member. */
export function hasLegacyRecruiterData(caseload: unknown, recruiterLinks: unknown): boolean {
  return [caseload, recruiterLinks].some(
    (value) => isPlainObject(value) && Object.keys(value).length > 0,
  );
}
