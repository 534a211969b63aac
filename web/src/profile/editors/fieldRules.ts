// Checks of single profile fields before a save. What the profile holds goes onto applications as
// it stands, so a value an employer could not use (no name, an address that is not one, a range
// that ends before it starts) is refused at the field, with what was typed kept.

import { monthIndex } from "../profileDates";

/** A refused field: the id of its box and what to tell the user there. */
export interface FieldProblem {
  id: string;
  message: string;
}

/** Longest text each kind of field keeps; beyond it a value is a paste gone wrong. */
export const TEXT_LIMITS = {
  name: 100,
  pronouns: 40,
  phone: 40,
  place: 100,
  postalCode: 20,
  address: 200,
  webAddress: 500,
  summary: 3000,
  title: 200,
  bullet: 1000,
  shortText: 200,
} as const;

const trimmed = (value: string | null | undefined) => (value ?? "").trim();

export function requiredProblem(value: string | null | undefined, label: string): string | null {
  return trimmed(value) === "" ? `Enter a ${label.toLowerCase()}.` : null;
}

export function lengthProblem(
  value: string | null | undefined,
  label: string,
  limit: number,
): string | null {
  const length = trimmed(value).length;
  return length > limit ? `${label} can be at most ${limit} characters; this is ${length}.` : null;
}

const EMAIL = /^[^\s@]+@[^\s@.]+(\.[^\s@.]+)+$/;

export function emailProblem(value: string | null | undefined): string | null {
  const text = trimmed(value);
  if (text === "" || EMAIL.test(text)) return null;
  return "Enter an email address like name@example.com.";
}

/** A web address an employer can open: http or https, a host with a dot, no blanks. */
export function webAddressProblem(value: string | null | undefined, label: string): string | null {
  const text = trimmed(value);
  if (text === "") return null;
  const refusal = `${label} has to be a full web address, starting with http:// or https://.`;
  if (!/^https?:\/\/\S+$/i.test(text)) return refusal;
  try {
    const { hostname } = new URL(text);
    return /^[^.]+(\.[^.]+)+$/.test(hostname) ? null : refusal;
  } catch {
    return refusal;
  }
}

/** A percentage box: empty, or a number from 0 to 100. */
export function percentProblem(value: string | null | undefined, label: string): string | null {
  const text = trimmed(value);
  if (text === "") return null;
  const n = Number(text);
  return Number.isFinite(n) && n >= 0 && n <= 100
    ? null
    : `${label} has to be a number from 0 to 100.`;
}

export const ENDS_BEFORE_START = "The end date is before the start date.";

/**
 * A range that ends before it starts. Dates are stored as "YYYY-MM" or "YYYY"; a bare year
 * against a month of the same year is not called out of order.
 */
export function endsBeforeStart(start: string | null | undefined, end: string | null | undefined) {
  const from = trimmed(start);
  const to = trimmed(end);
  if (from === "" || to === "") return false;
  const fromYear = Number(from.slice(0, 4));
  const toYear = Number(to.slice(0, 4));
  if (fromYear !== toYear) return toYear < fromYear;
  const a = monthIndex(from);
  const b = monthIndex(to);
  return from.length > 4 && to.length > 4 && a !== null && b !== null && b < a;
}

/** The problems of a form, checked in the order the fields appear. */
export function collectProblems(
  checks: ReadonlyArray<readonly [id: string, problem: string | null]>,
): FieldProblem[] {
  return checks
    .filter((check): check is readonly [string, string] => check[1] !== null)
    .map(([id, message]) => ({ id, message }));
}
