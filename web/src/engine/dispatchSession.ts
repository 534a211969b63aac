// The backend session a worker run receives: fresh enough to outlive a long run. The main
// backend's token is refreshed below 45 minutes of life, a partner backend's below 20; a token
// whose refresh failed is used only while enough life is left.

import type { BackendClient } from "../shell/backendClient";
import { freshSession, type SessionSource } from "./freshSession";

export interface DispatchSession {
  access_token: string;
  /** Seconds since the epoch; a session without it never expires. */
  expires_at?: number;
  user: { id: string };
  source: SessionSource;
}

type Auth = Pick<BackendClient["auth"], "getSession" | "refreshSession">;

const MAIN_KEEP_ABOVE_S = 2_700;
const PARTNER_KEEP_ABOVE_S = 1_200;
const FALLBACK_ABOVE_S = 60;
/** A main-backend token whose refresh failed must still have this much life for a run. */
const MAIN_FALLBACK_MIN_S = 2_100;

async function dispatch(
  auth: Auth,
  keepAbove: number,
  now: () => number,
  logTexts?: { refreshFailed: string; unavailable: string },
): Promise<DispatchSession | null> {
  const fresh = await freshSession(auth, keepAbove, FALLBACK_ABOVE_S, now, logTexts);
  if (!fresh) return null;
  const { session, source } = fresh;
  const answer: DispatchSession = {
    access_token: session.access_token,
    user: { id: session.user?.id ?? "" },
    source,
  };
  if (session.expires_at !== undefined) answer.expires_at = session.expires_at;
  return answer;
}

export async function dispatchSession(
  auth: Auth,
  now: () => number = Date.now,
): Promise<DispatchSession | null> {
  const session = await dispatch(auth, MAIN_KEEP_ABOVE_S, now);
  if (!session || !session.access_token) return null;
  if (
    session.source === "current-after-refresh-failure" &&
    session.expires_at !== undefined &&
    session.expires_at - Math.floor(now() / 1000) < MAIN_FALLBACK_MIN_S
  )
    return null;
  return session;
}

/** The same rule for a partner backend, logging under `prefix`. */
export function partnerDispatchSession(prefix: string, now: () => number = Date.now) {
  return (auth: Auth): Promise<DispatchSession | null> =>
    dispatch(auth, PARTNER_KEEP_ABOVE_S, now, {
      refreshFailed: `${prefix} could not refresh the recruiter session before dispatch; using the current token:`,
      unavailable: `${prefix} recruiter session unavailable before dispatch:`,
    });
}
