// A folder that cannot be shown because this computer has no program to show folders (no file
// manager): the host answers with the launcher's own words, which say nothing of the folder.

/** The host's answers that mean no program is set up to show the folder. */
const NO_PROGRAM = /program not found|no (?:default )?(?:application|handler)|not supported/i;

export const isMissingFolderProgram = (failure: string): boolean => NO_PROGRAM.test(failure);

export const MISSING_PROGRAM_TITLE = "No program to show folders";
export const MISSING_PROGRAM_TEXT =
  "This computer has no file manager set up to open folders, so Pelbrook can't show this one. Copy its path to open it another way.";
