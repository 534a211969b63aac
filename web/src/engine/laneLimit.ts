// How many lanes a user may run at once: their row of operator_lane_limits, 10 without one or
// when it cannot be read. Answers are kept five minutes per user, and concurrent callers share
// one read.

import { backendClient, type BackendClient } from "../shell/backendClient";
import { tables } from "../shell/hostedBackend";
import { FALLBACK_LANE_LIMIT } from "./clampLaneCount";

export const LANE_LIMIT_TTL_MS = 300_000;
export const MAX_LANE_LIMIT = 30;

export function clampLaneLimit(value: unknown): number {
  if (typeof value !== "number" || !Number.isFinite(value)) return FALLBACK_LANE_LIMIT;
  return Math.min(MAX_LANE_LIMIT, Math.max(1, Math.floor(value)));
}

export function createLaneLimits(client: BackendClient, now: () => number = Date.now) {
  const cache = new Map<string, { limit: number; readAt: number }>();
  const inFlight = new Map<string, Promise<number>>();

  async function read(userId: string): Promise<number> {
    try {
      const { data, error } = await client
        .from(tables.operatorLaneLimits)
        .select("max_lanes")
        .eq("user_id", userId)
        .maybeSingle();
      if (error) return FALLBACK_LANE_LIMIT;
      const limit = data ? clampLaneLimit(data.max_lanes) : FALLBACK_LANE_LIMIT;
      cache.set(userId, { limit, readAt: now() });
      return limit;
    } catch {
      return FALLBACK_LANE_LIMIT;
    }
  }

  return function laneLimitFor(userId: string | null | undefined): Promise<number> {
    if (!userId) return Promise.resolve(FALLBACK_LANE_LIMIT);
    const cached = cache.get(userId);
    if (cached && now() - cached.readAt < LANE_LIMIT_TTL_MS) return Promise.resolve(cached.limit);
    const running = inFlight.get(userId);
    if (running) return running;
    const pending: Promise<number> = read(userId).finally(() => {
      if (inFlight.get(userId) === pending) inFlight.delete(userId);
    });
    inFlight.set(userId, pending);
    return pending;
  };
}

export const laneLimitFor = createLaneLimits(backendClient);
