// The walkthrough's stored record, when it opens by itself, and what the help menu offers.

import { isPlainObject } from "../preferences";

export type TourClose = "finished" | "skipped";
export type TourOpener = "auto" | "help";
export type HelpItem = "tour" | "dashboard";

export interface TourRecord {
  version: number;
  closedAt: string;
  how: TourClose;
}

export interface HomeFlags {
  /** The desktop walkthrough and help menu are on. */
  desktop: boolean;
  /** The dashboard on the website exists. */
  candidateHome: boolean;
}

export const NO_HOME_FLAGS: HomeFlags = { desktop: false, candidateHome: false };

/** A stored value as a walkthrough record, or null when it is not a valid one. */
export function parseTourRecord(value: unknown): TourRecord | null {
  if (!isPlainObject(value)) return null;
  const { version, closedAt, how } = value;
  if (typeof version !== "number" || !Number.isInteger(version) || version < 1) return null;
  if (typeof closedAt !== "string") return null;
  if (how !== "finished" && how !== "skipped") return null;
  return { version, closedAt, how };
}

export function recordClosesTour(record: TourRecord | null): boolean {
  return record !== null && record.version >= 1;
}

/** The local record as read: its parsed value, or a failed read. */
export type LocalRecordRead = { ok: true; record: TourRecord | null } | { ok: false };

export interface AutoOpenInputs {
  closedInThisFrame: boolean;
  local: LocalRecordRead;
  /** The backend reports the walkthrough seen (on any device). */
  seenElsewhere: boolean;
}

export function shouldAutoOpen({
  closedInThisFrame,
  local,
  seenElsewhere,
}: AutoOpenInputs): boolean {
  return !closedInThisFrame && local.ok && !recordClosesTour(local.record) && !seenElsewhere;
}

/** Whether candidate_home_flags reports the walkthrough seen; anything unreadable is "not seen". */
export function seenInHomeFlags(answer: { data: unknown; error: unknown }): boolean {
  if (answer.error || !isPlainObject(answer.data)) return false;
  const seenAt = answer.data.desktop_tour_seen_at;
  return seenAt !== null && seenAt !== undefined && seenAt !== "";
}

export function helpItems(direct: boolean, flags: HomeFlags): HelpItem[] {
  if (!direct || !flags.desktop) return [];
  return flags.candidateHome ? ["tour", "dashboard"] : ["tour"];
}

/** The two home flags from the runtime settings rows; a missing row is false. */
export function homeFlagsFromRows(rows: readonly unknown[]): HomeFlags {
  const valueOf = (key: string) =>
    rows.some((row) => isPlainObject(row) && row.key === key && row.value === true);
  return {
    desktop: valueOf("d2c_desktop_enabled"),
    candidateHome: valueOf("candidate_home_enabled"),
  };
}

export const HOME_FLAGS_MIN_INTERVAL_MS = 300_000;

const ZONE = /^(UTC|[A-Za-z_]+(\/[A-Za-z0-9_+-]+)+)$/;

/** The time zone name when it is one the backend may take, else null. */
export function usableTimeZone(
  name: unknown,
  formatterAccepts: (zone: string) => boolean = acceptsTimeZone,
): string | null {
  if (typeof name !== "string" || name.length < 1 || name.length > 64 || !ZONE.test(name)) {
    return null;
  }
  return formatterAccepts(name) ? name : null;
}

export function acceptsTimeZone(zone: string): boolean {
  try {
    new Intl.DateTimeFormat("en-US", { timeZone: zone });
    return true;
  } catch {
    return false;
  }
}

export function usableAppVersion(version: unknown): string | null {
  return typeof version === "string" && version.length >= 1 && version.length <= 32
    ? version
    : null;
}
