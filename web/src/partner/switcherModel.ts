// What the shell bar shows of the book: the candidate switcher for operators, and whose inbox
// the inbox pill follows.

import type { AccountMode } from "./accountMode";
import { pickActiveEntry, type BookEntry } from "./book";

export interface SwitcherModel {
  visible: boolean;
  entries: readonly BookEntry[];
  active: BookEntry | null;
}

export function switcherModel(
  book: readonly BookEntry[],
  activeCandidate: string | null,
  mode: AccountMode,
): SwitcherModel {
  if (mode !== "operator") return { visible: false, entries: [], active: null };
  return { visible: true, entries: book, active: pickActiveEntry(book, activeCandidate) };
}

export function mailboxPillCandidate(
  mode: AccountMode,
  accountKnown: boolean,
  desktopFlag: boolean,
  sessionUserId: string,
  model: SwitcherModel,
): string | null {
  if (mode === "operator") return model.active?.user_id ?? null;
  return accountKnown && desktopFlag ? sessionUserId : null;
}
