// The Preferences record stored under "config": its members, defaults and ranges, and the
// read-modify-write every writer of it uses.

import { clampLaneCount } from "../engine/clampLaneCount";
import { settingsKeys } from "./settingsKeys";
import type { SettingsStore } from "./settingsStore";

export type RunOn = "laptop" | "cloud";

export interface PreferenceDefaults {
  dry_run: boolean;
  ats_adapters_enabled: boolean;
  max_cost_usd: number;
  lanes: number;
  company_logos: boolean;
  headless: boolean;
  min_coverage: number;
  match_job_location: boolean;
  generate_cover_letter: boolean;
  letter_salutation: string;
  generation_model: string;
  cloud_lanes: number;
  cloud_endpoint: string;
}

/** The record as stored: every member optional, plus members without a default. */
export interface Preferences extends Partial<PreferenceDefaults> {
  claude_plan?: boolean;
  run_on?: string;
  max_projects?: number;
  /** Legacy: removed at start and by every writer. */
  openai_api_key?: unknown;
  [member: string]: unknown;
}

export const PREFERENCE_DEFAULTS: Readonly<PreferenceDefaults> = Object.freeze({
  dry_run: false,
  ats_adapters_enabled: true,
  max_cost_usd: 2,
  lanes: 3,
  company_logos: false,
  headless: false,
  min_coverage: 90,
  match_job_location: true,
  generate_cover_letter: true,
  letter_salutation: "",
  generation_model: "",
  cloud_lanes: 3,
  cloud_endpoint: "",
});

export const COST_LIMIT_RANGE = { min: 0.1, max: 10, step: 0.1 } as const;
export const COVERAGE_RANGE = { min: 0, max: 100 } as const;
export const CLOUD_LANE_LIMIT = 10;
export const LEGACY_AI_KEY = "openai_api_key";

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A stored "config" as a record: anything that is not a plain object reads as empty. */
export function asPreferences(stored: unknown): Preferences {
  return isPlainObject(stored) ? (stored as Preferences) : {};
}

export function withoutLegacyKey(record: Preferences): Preferences {
  const { [LEGACY_AI_KEY]: _legacy, ...rest } = record;
  return rest;
}

export function hasLegacyKey(stored: unknown): boolean {
  return isPlainObject(stored) && Object.prototype.hasOwnProperty.call(stored, LEGACY_AI_KEY);
}

/** Only "cloud" runs on the cloud; anything else, or nothing, runs on this computer. */
export function runOnOf(record: Preferences): RunOn {
  return record.run_on === "cloud" ? "cloud" : "laptop";
}

export function lanesOf(record: Preferences, laneLimit: number): number {
  return clampLaneCount(record.lanes ?? PREFERENCE_DEFAULTS.lanes, laneLimit);
}

export function cloudLanesOf(record: Preferences): number {
  return clampLaneCount(record.cloud_lanes ?? PREFERENCE_DEFAULTS.cloud_lanes, CLOUD_LANE_LIMIT);
}

/** A stored cost ceiling a run can use: a number within the range the Preferences page allows. */
export const usableCostLimit = (value: unknown): value is number =>
  typeof value === "number" && value >= COST_LIMIT_RANGE.min && value <= COST_LIMIT_RANGE.max;

/** A cost limit as the input allows it: 0.1 to 10 dollars in steps of 0.1. */
export function clampCostLimit(value: unknown): number {
  if (typeof value !== "number" || !Number.isFinite(value)) return PREFERENCE_DEFAULTS.max_cost_usd;
  const clamped = Math.min(COST_LIMIT_RANGE.max, Math.max(COST_LIMIT_RANGE.min, value));
  return Math.round(clamped * 10) / 10;
}

export function clampCoverage(value: unknown): number {
  if (typeof value !== "number" || !Number.isFinite(value)) return PREFERENCE_DEFAULTS.min_coverage;
  return Math.min(COVERAGE_RANGE.max, Math.max(COVERAGE_RANGE.min, value));
}

const pick = <K extends keyof PreferenceDefaults>(record: Preferences, member: K) => {
  const value = record[member];
  const fallback = PREFERENCE_DEFAULTS[member];
  return (typeof value === typeof fallback ? value : fallback) as PreferenceDefaults[K];
};

/** Every member with a default, taken from the record where it has the right type. */
export function effectivePreferences(stored: unknown, laneLimit: number): PreferenceDefaults {
  const record = asPreferences(stored);
  return {
    dry_run: pick(record, "dry_run"),
    ats_adapters_enabled: record.ats_adapters_enabled !== false,
    max_cost_usd: clampCostLimit(record.max_cost_usd),
    lanes: lanesOf(record, laneLimit),
    company_logos: pick(record, "company_logos"),
    headless: pick(record, "headless"),
    min_coverage: clampCoverage(record.min_coverage),
    match_job_location: pick(record, "match_job_location"),
    generate_cover_letter: pick(record, "generate_cover_letter"),
    letter_salutation: pick(record, "letter_salutation"),
    generation_model: pick(record, "generation_model"),
    cloud_lanes: cloudLanesOf(record),
    cloud_endpoint: pick(record, "cloud_endpoint"),
  };
}

export async function readPreferences(store: SettingsStore): Promise<Preferences> {
  return asPreferences(await store.get(settingsKeys.config));
}

/**
 * Lays changes over the record stored at this moment (without the legacy key) and writes the
 * whole record, so members other screens changed in the meantime survive.
 */
export async function writePreferences(
  store: SettingsStore,
  changes: Preferences,
): Promise<Preferences> {
  const current = withoutLegacyKey(await readPreferences(store));
  const next = withoutLegacyKey({ ...current, ...changes });
  await store.set(settingsKeys.config, next);
  return next;
}

/** Rewrites "config" without the legacy key when it holds one; true when it wrote. */
export async function removeLegacyAiKey(store: SettingsStore): Promise<boolean> {
  const stored = await store.get(settingsKeys.config);
  if (!hasLegacyKey(stored)) return false;
  await store.set(settingsKeys.config, withoutLegacyKey(stored as Preferences));
  return true;
}
