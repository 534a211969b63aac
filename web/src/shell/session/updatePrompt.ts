// When the update prompt shows: the updater holds an update in a state worth telling about,
// the user has not put it off in this run, and it is not the version they chose to skip.

import type { UpdaterStatus } from "../updates/updaterTypes";

const PROMPT_STATUSES: readonly UpdaterStatus[] = [
  "available",
  "downloading",
  "installing",
  "error",
];

export interface UpdatePromptInputs {
  status: UpdaterStatus;
  /** Version of the update the updater holds, or null when it holds none. */
  availableVersion: string | null;
  dismissedThisRun: boolean;
  skippedVersion: string | null;
}

export function shouldShowUpdatePrompt({
  status,
  availableVersion,
  dismissedThisRun,
  skippedVersion,
}: UpdatePromptInputs): boolean {
  if (!PROMPT_STATUSES.includes(status) || availableVersion === null || dismissedThisRun) {
    return false;
  }
  const skipped = !!availableVersion && !!skippedVersion && availableVersion === skippedVersion;
  return !skipped;
}
