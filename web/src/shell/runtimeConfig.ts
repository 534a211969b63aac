// Cached reads of the backend's runtime settings (table app_runtime_config: key, value). At
// most one request per key is in flight, a fetched value is kept for five minutes, and a
// failed read is not kept, so the next call asks again.

import { backendClient, type BackendClient } from "./backendClient";
import { tables } from "./hostedBackend";

export const RUNTIME_CONFIG_TTL_MS = 300_000;
export const DEFAULT_AI_RELAY_REGION = "us-east-1";

/** The backend's answer to the read of one row by key. */
export interface RuntimeRowAnswer {
  data: { value: unknown } | null;
  error: unknown;
}

export type RuntimeReader = (key: string) => PromiseLike<RuntimeRowAnswer>;

/** Reads one row by key: column value, at most one row. */
export function runtimeReaderFor(client: BackendClient): RuntimeReader {
  return (key) =>
    client.from(tables.appRuntimeConfig).select("value").eq("key", key).limit(1).maybeSingle();
}

export const backendRuntimeReader: RuntimeReader = runtimeReaderFor(backendClient);

interface CachedValue {
  value: unknown;
  fetchedAt: number;
}

const trimmedText = (value: unknown): string | undefined =>
  typeof value === "string" && value.trim() !== "" ? value.trim() : undefined;

const listsUser = (value: unknown, userId: string): boolean => {
  const userIds = (value as { user_ids?: unknown } | null)?.user_ids;
  return userId !== "" && Array.isArray(userIds) && userIds.includes(userId);
};

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

export function createRuntimeConfig(
  defaultReader: RuntimeReader = backendRuntimeReader,
  now: () => number = Date.now,
) {
  const cache = new Map<string, CachedValue>();
  const inFlight = new Map<string, Promise<unknown>>();

  async function fetchValue(key: string, reader: RuntimeReader): Promise<unknown> {
    try {
      const { data, error } = await reader(key);
      if (error) return undefined;
      const value = data?.value ?? undefined;
      cache.set(key, { value, fetchedAt: now() });
      return value;
    } catch {
      return undefined;
    }
  }

  /** The raw value of a key, or undefined when it is missing or could not be read. */
  function readRuntimeValue(key: string, reader: RuntimeReader = defaultReader): Promise<unknown> {
    const cached = cache.get(key);
    if (cached && now() - cached.fetchedAt < RUNTIME_CONFIG_TTL_MS) {
      return Promise.resolve(cached.value);
    }
    const running = inFlight.get(key);
    if (running) return running;
    // The entry is removed once the read has settled, which is always after it was stored,
    // even when the reader fails before its first await.
    const pending: Promise<unknown> = fetchValue(key, reader).finally(() => {
      if (inFlight.get(key) === pending) inFlight.delete(key);
    });
    inFlight.set(key, pending);
    return pending;
  }

  const read = readRuntimeValue;
  return {
    readRuntimeValue,
    /** The worker's agent model, or undefined for the worker's own default. */
    applyModel: async (reader?: RuntimeReader) => trimmedText(await read("apply_model", reader)),
    generationModel: async (reader?: RuntimeReader) =>
      trimmedText(await read("generation_model", reader)),
    aiRelayRegion: async (reader?: RuntimeReader) => {
      const value = await read("ai_relay_region", reader);
      return typeof value === "string" && /^[a-z0-9-]+$/.test(value)
        ? value
        : DEFAULT_AI_RELAY_REGION;
    },
    claudePlanAllowed: async (userId: string, reader?: RuntimeReader) =>
      listsUser(await read("claude_plan_operators", reader), userId),
    icimsCanaryEnabled: async (userId: string, reader?: RuntimeReader) => {
      const value = await read("icims_canary", reader);
      return isObject(value) && (value.enabled === true || listsUser(value, userId));
    },
    manualApplyVisible: async (reader?: RuntimeReader) =>
      (await read("manual_apply_visible", reader)) === true,
    boardClearanceFenceEnabled: async (reader?: RuntimeReader) =>
      (await read("board_clearance_fence_enabled", reader)) === true,
    atsUnlocksEnabled: async (reader?: RuntimeReader) =>
      (await read("ats_unlocks_enabled", reader)) === true,
  };
}

export type RuntimeConfig = ReturnType<typeof createRuntimeConfig>;

/** Shared by every screen and user for the page's life; never cleared. */
export const runtimeConfig: RuntimeConfig = createRuntimeConfig();
