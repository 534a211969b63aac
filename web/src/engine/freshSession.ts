// A backend session fresh enough for work that outlives the page's own refreshes: the current
// one when it has more than `keepAboveSeconds` left, else a refreshed one (one refresh at a
// time per auth client), else, when the refresh fails, the current one if it still has more
// than `fallbackAboveSeconds` left.
import type { Session } from "@supabase/supabase-js";
import type { BackendClient } from "../shell/backendClient";

export type SessionSource = "current" | "refreshed" | "current-after-refresh-failure";

export interface FreshSession {
  session: Session;
  source: SessionSource;
}

type Auth = Pick<BackendClient["auth"], "getSession" | "refreshSession">;

const refreshing = new WeakMap<Auth, Promise<Session>>();

function refreshOnce(auth: Auth): Promise<Session> {
  let running = refreshing.get(auth);
  if (!running) {
    running = auth
      .refreshSession()
      .then(({ data, error }) => {
        if (error) throw error;
        if (!data.session) throw new Error("no session returned");
        return data.session;
      })
      .finally(() => refreshing.delete(auth));
    refreshing.set(auth, running);
  }
  return running;
}

const secondsLeft = (session: Session, now: number) =>
  session.expires_at === undefined
    ? Number.POSITIVE_INFINITY
    : session.expires_at - Math.floor(now / 1000);

/** What is logged when the session could not be refreshed or read. */
export interface FreshSessionLogTexts {
  refreshFailed: string;
  unavailable: string;
}

const MAIN_LOG_TEXTS: FreshSessionLogTexts = {
  refreshFailed:
    "[pelbrook] could not refresh the session before dispatch; using the current token:",
  unavailable: "[pelbrook] session unavailable before dispatch:",
};

export async function freshSession(
  auth: Auth,
  keepAboveSeconds: number,
  fallbackAboveSeconds = 60,
  now: () => number = Date.now,
  logTexts: FreshSessionLogTexts = MAIN_LOG_TEXTS,
): Promise<FreshSession | null> {
  let current: Session | null = null;
  try {
    const { data, error } = await auth.getSession();
    if (error) throw error;
    current = data.session;
    if (!current) return null;
    if (secondsLeft(current, now()) > keepAboveSeconds)
      return { session: current, source: "current" };
    return { session: await refreshOnce(auth), source: "refreshed" };
  } catch (failure) {
    const message = failure instanceof Error ? failure.message : String(failure);
    if (current && secondsLeft(current, now()) > fallbackAboveSeconds) {
      console.warn(logTexts.refreshFailed, message);
      return { session: current, source: "current-after-refresh-failure" };
    }
    console.warn(logTexts.unavailable, message);
    return null;
  }
}
