// The operator's check before each start of a run: is the candidate about to be worked on
// still the one the run was prepared for, and still in the book?

import type { BookEntry } from "./book";

export type CandidateStopReason = "switched" | "reassigned" | "empty-book" | "no-candidate";

export interface BookCheck {
  /** Whether the candidate is in the book; null when that is not known. */
  inBook: boolean | null;
  bookSize: number | null;
}

export function bookCheck(book: readonly BookEntry[] | null, userId: string): BookCheck {
  if (!book) return { inBook: null, bookSize: null };
  return { inBook: book.some((entry) => entry.user_id === userId), bookSize: book.length };
}

/** From the last book an earlier check read: a miss there proves nothing. */
export function lastBookCheck(book: readonly BookEntry[] | null, userId: string): BookCheck {
  if (!book) return { inBook: null, bookSize: null };
  return {
    inBook: book.some((entry) => entry.user_id === userId) ? true : null,
    bookSize: book.length,
  };
}

export interface StopReasonInputs {
  /** The candidate the run was prepared for, when there is one. */
  startCandidate: string | null;
  currentCandidate: string;
  picked: boolean;
  inBook: boolean | null;
  bookSize: number | null;
}

export function candidateStopReason({
  startCandidate,
  currentCandidate,
  picked,
  inBook,
  bookSize,
}: StopReasonInputs): CandidateStopReason | null {
  if (startCandidate !== null && currentCandidate !== startCandidate) return "switched";
  if (inBook !== false) return null;
  if (picked) return "reassigned";
  return bookSize === 0 ? "empty-book" : "no-candidate";
}

export type TimedResult<T> = { timedOut: true } | { timedOut: false; value: T };

export const BOOK_CHECK_TIMEOUT_MS = 8_000;

export function withTimeout<T>(
  promise: Promise<T>,
  limitMs: number = BOOK_CHECK_TIMEOUT_MS,
): Promise<TimedResult<T>> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const timeout = new Promise<TimedResult<T>>((resolve) => {
    timer = setTimeout(() => resolve({ timedOut: true }), limitMs);
  });
  const settled = promise.then((value): TimedResult<T> => ({ timedOut: false, value }));
  return Promise.race([settled, timeout]).finally(() => clearTimeout(timer));
}
