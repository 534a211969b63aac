// The record the Preferences page edits and writes back whole, and the rules of its fields.
// A hand-edited file with members of the wrong type is cleaned to the defaults here, so the
// page never shows "undefined" and never writes a broken member back.

import { cloudOrigin } from "../../runs/cloud/cloudOrigin";
import { clampLaneCount } from "../../runs/clampLaneCount";
import {
  CLOUD_LANE_LIMIT,
  PREFERENCE_DEFAULTS,
  asPreferences,
  withoutLegacyKey,
  type PreferenceDefaults,
  type Preferences,
} from "../preferences";

export type EditedPreferences = Preferences & PreferenceDefaults;

const finite = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);

/** The defaults overlaid by the stored record, every member with a default of its own type. */
export function editedPreferences(stored: unknown): EditedPreferences {
  const record = withoutLegacyKey(asPreferences(stored));
  const cleaned: Record<string, unknown> = { ...record };
  for (const [member, fallback] of Object.entries(PREFERENCE_DEFAULTS)) {
    const value = record[member];
    const fits = typeof fallback === "number" ? finite(value) : typeof value === typeof fallback;
    cleaned[member] = fits ? value : fallback;
  }
  if ("claude_plan" in cleaned && typeof cleaned.claude_plan !== "boolean") {
    delete cleaned.claude_plan;
  }
  return cleaned as EditedPreferences;
}

/** A number field's text as a number; blank is 0, anything unreadable is null (no change). */
export function numberEntry(text: string): number | null {
  const value = Number(text.trim() === "" ? 0 : text);
  return Number.isFinite(value) ? value : null;
}

/** "Parallel lanes": the lane clamp, so an empty or zero entry becomes 1. */
export function lanesEntry(text: string, laneLimit: number): number {
  return clampLaneCount(numberEntry(text) ?? 1, laneLimit);
}

/** "Cloud lanes": empty or zero counts as 1, then 1 to 10, not rounded. */
export function cloudLanesEntry(text: string): number {
  const value = numberEntry(text) || 1;
  return Math.min(CLOUD_LANE_LIMIT, Math.max(1, value));
}

export const CLOUD_SERVER_FALLBACK_ERROR = "Enter the cloud server's HTTPS origin.";

/** The "Cloud server" field's error, or null for a usable entry (blank is the default server). */
export function cloudServerError(entry: string): string | null {
  if (entry.trim() === "") return null;
  try {
    cloudOrigin(entry);
    return null;
  } catch (failure) {
    // The URL parser's own complaint is not worded for people.
    if (failure instanceof TypeError) return CLOUD_SERVER_FALLBACK_ERROR;
    const message = failure instanceof Error ? failure.message : "";
    return message || CLOUD_SERVER_FALLBACK_ERROR;
  }
}

/** The entry as saved: its origin, or "" for blank. Only called for an entry without error. */
export function normalisedCloudServer(entry: string): string {
  return entry.trim() === "" ? "" : cloudOrigin(entry);
}

export function cloudObserverAddress(entry: string, defaultOrigin: string): string {
  const origin =
    entry.trim() !== "" && cloudServerError(entry) === null
      ? cloudOrigin(entry)
      : defaultOrigin.replace(/\/+$/, "");
  return `${origin}/observer/`;
}

export function lanesHint(limit: number, headless: boolean): string {
  const chrome = headless ? "runs its own Chrome in the background" : "opens its own Chrome window";
  return `How many applications run at once. Each lane ${chrome} and generates its own documents. 3 suits a laptop; raise it on a big machine. Your limit is ${limit}.`;
}
