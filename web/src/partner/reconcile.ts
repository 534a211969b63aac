// Keeps the operator's stored candidate inside their book, and decides which candidate the
// signed-in pages work for. A stored candidate who has left the book is replaced by the first
// of the sorted book once the new book has loaded; a book that failed to load leaves the
// stored choice alone.

import type { AccountMode } from "./accountMode";
import { pickActiveEntry, type BookEntry } from "./book";

export interface ReconcileInputs {
  mode: AccountMode;
  book: readonly BookEntry[];
  bookLoaded: boolean;
  bookFailed: boolean;
  /** The value in the store at this moment. */
  stored: string | null;
  /** The value the active-candidate hook shows; null until it has loaded. */
  hookValue: string | null;
}

export type ReconcileStep =
  /** Not decided yet: the book or the hook has to catch up. */
  | { kind: "wait" }
  /** Store this candidate (null: none), then count as reconciled. */
  | { kind: "set"; candidate: string | null; countsAsSwitch: boolean }
  | { kind: "reconciled" };

export function reconcileStep({
  mode,
  book,
  bookLoaded,
  bookFailed,
  stored,
  hookValue,
}: ReconcileInputs): ReconcileStep {
  if (mode !== "operator") {
    return stored !== null
      ? { kind: "set", candidate: null, countsAsSwitch: true }
      : { kind: "reconciled" };
  }
  if (!bookLoaded || bookFailed) return { kind: "wait" };
  const target = pickActiveEntry(book, stored)?.user_id ?? null;
  if (target !== stored) return { kind: "set", candidate: target, countsAsSwitch: false };
  if (hookValue !== stored) return { kind: "wait" };
  return { kind: "reconciled" };
}

export interface EffectiveInputs {
  accountKnown: boolean;
  mode: AccountMode;
  reconciled: boolean;
  activeCandidate: string | null;
  sessionUserId: string;
}

/** The candidate the pages work for, or null while that is not known. */
export function effectiveCandidate({
  accountKnown,
  mode,
  reconciled,
  activeCandidate,
  sessionUserId,
}: EffectiveInputs): string | null {
  if (!accountKnown) return null;
  if (mode !== "operator") return sessionUserId;
  if (!reconciled) return null;
  return activeCandidate ?? sessionUserId;
}

/** Keys the routed content, so a switch or a new effective candidate mounts every page afresh. */
export function remountKey(switchCount: number, candidate: string | null): string {
  return `${switchCount}#${candidate ?? ""}`;
}
