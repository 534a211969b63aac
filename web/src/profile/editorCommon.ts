// What every profile editor shares: its own copy of the row, refilled when it opens and when
// the stored row changes underneath it, and the report of a failed save.

import { useEffect, useState } from "react";
import { uniqueTexts } from "./profileLists";
import type { CandidateProfileRow } from "./profileRow";
import type { ProfileFields } from "./saveRouting";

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
