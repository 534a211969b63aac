// What every profile editor shares: its own copy of the row, refilled when it opens and when
// the stored row changes underneath it, and the report of a failed save.

import { useEffect, useState } from "react";
import type { FieldProblem } from "./fieldRules";
import { uniqueTexts } from "../profileLists";
import type { CandidateProfileRow } from "../profileRow";
import type { ProfileFields } from "../saveRouting";

export interface EditorProps {
  open: boolean;
  onClose: () => void;
  row: CandidateProfileRow;
  saving: boolean;
  saveError: string | null;
  patch: (fields: ProfileFields) => Promise<boolean>;
  /** An operator editing a candidate's profile. */
  onBehalf?: boolean;
}

export function useFormCopy<T>(
  open: boolean,
  row: CandidateProfileRow,
  fromRow: (row: CandidateProfileRow) => T,
) {
  const [form, setForm] = useState<T>(() => fromRow(row));
  useEffect(() => {
    if (open) setForm(fromRow(row));
    // The copy follows the open flag and the stored row only.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open, row]);
  return [form, setForm] as const;
}

export const SAVE_FAILED = "That did not save. Try again.";

/**
 * Saving through the hook: success closes the editor; a failure keeps it open with the form as
 * typed and shows the hook's error. A validation message takes the error's place.
 */
export function useSaveReport({ open, onClose, saveError, patch }: EditorProps) {
  const [failed, setFailed] = useState(false);
  useEffect(() => {
    if (open) setFailed(false);
  }, [open]);
  const save = async (fields: ProfileFields) => {
    setFailed(false);
    if (await patch(fields)) onClose();
    else setFailed(true);
  };
  const footerError = (validation: string | null) =>
    validation ?? (failed ? saveError || SAVE_FAILED : null);
  return { save, footerError };
}

export const CHECK_FIELDS = "Some fields need a look before this can be saved.";

/**
 * Field checks of a form: nothing is marked until the first save, then every wrong box shows its
 * message and the first one takes the focus; the marks follow the typing from then on.
 */
export function useFieldProblems(open: boolean, problems: readonly FieldProblem[]) {
  const [marked, setMarked] = useState(false);
  useEffect(() => {
    if (open) setMarked(false);
  }, [open]);
  /** Runs the save when every field passes; else marks the fields and focuses the first. */
  const guard = (save: () => void) => {
    if (problems.length === 0) return save();
    setMarked(true);
    document.getElementById(problems[0]!.id)?.focus();
  };
  const errorOf = (id: string): string | undefined =>
    marked ? problems.find((p) => p.id === id)?.message : undefined;
  const summary = marked && problems.length > 0 ? CHECK_FIELDS : null;
  return { guard, errorOf, summary };
}

/** One item per line, trimmed, without empty lines or case-insensitive repeats. */
export const lines = (text: string): string[] => uniqueTexts(text.split(/\r?\n/));

export const linesOf = (value: unknown): string =>
  Array.isArray(value) ? value.filter((v) => typeof v === "string").join("\n") : "";

/** Stored text of a box: the text, or null when empty. */
export const textOrNull = (value: string): string | null => (value === "" ? null : value);

export const trimmedOrNull = (value: unknown): string | null =>
  typeof value === "string" && value.trim() !== "" ? value.trim() : null;

/** A number box: null when empty, else the number typed. */
export const numberOrNull = (value: string): number | null =>
  value.trim() === "" || !Number.isFinite(Number(value)) ? null : Number(value);

export const boxText = (value: unknown): string =>
  value === null || value === undefined ? "" : String(value);
