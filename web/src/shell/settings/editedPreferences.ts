// The record the Preferences page edits and writes back whole, and the rules of its fields.
// A hand-edited file with members of the wrong type is cleaned to the defaults here, so the
// page never shows "undefined" and never writes a broken member back.

import { cloudOrigin } from "../../runs/cloud/cloudOrigin";
import { clampLaneCount } from "../../engine/clampLaneCount";
import {
  CLOUD_LANE_LIMIT,
  COST_LIMIT_RANGE,
  COVERAGE_RANGE,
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

/**
 * The range of a number field, and what an emptied field becomes when it loses the focus: a
 * number of its own, or null to keep the last valid value.
 */
export interface NumberRule {
  min: number;
  max: number;
  whenEmpty: number | null;
  /** Applied to a value within the range before it is stored. */
  fit?: (value: number) => number;
}

export const numberRules = (laneLimit: number) =>
  ({
    min_coverage: { ...COVERAGE_RANGE, whenEmpty: null },
    max_cost_usd: { min: COST_LIMIT_RANGE.min, max: COST_LIMIT_RANGE.max, whenEmpty: null },
    lanes: { min: 1, max: laneLimit, whenEmpty: 1, fit: (v) => clampLaneCount(v, laneLimit) },
    cloud_lanes: { min: 1, max: CLOUD_LANE_LIMIT, whenEmpty: 1 },
  }) satisfies Record<string, NumberRule>;

export type NumberEntry =
  { kind: "value"; value: number } | { kind: "empty" } | { kind: "refused"; message: string };

/** What a number field's text means while it is typed: a value to store, nothing yet, or a refusal. */
export function readNumberEntry(text: string, rule: NumberRule): NumberEntry {
  if (text.trim() === "") return { kind: "empty" };
  const value = Number(text);
  if (!Number.isFinite(value)) return { kind: "refused", message: "Enter a number." };
  if (value < rule.min || value > rule.max) {
    return { kind: "refused", message: `Enter a number from ${rule.min} to ${rule.max}.` };
  }
  return { kind: "value", value: rule.fit ? rule.fit(value) : value };
}

/** The value a field settles on when it loses the focus. */
export function settledNumber(text: string, rule: NumberRule, lastValid: number): number {
  const entry = readNumberEntry(text, rule);
  if (entry.kind === "value") return entry.value;
  if (entry.kind === "empty") return rule.whenEmpty ?? lastValid;
  return lastValid;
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
