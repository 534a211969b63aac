// The candidate an operator works for, kept in settings.json ("active_candidate") and in one
// value for the whole page. It outlives sign-out; the next sign-in's reconciliation corrects
// it. A store that cannot be reached never blocks: the value then lives in memory only.

import { useEffect, useState } from "react";
import { backendClient } from "../shell/backendClient";
import { settingsKeys } from "../shell/settingsKeys";
import { settingsStore, type SettingsStore } from "../shell/settingsStore";

export interface CandidateScope {
  userId: string;
  /** "session": the user's own rows; "filter": another user's rows, filtered by userId. */
  enforcedBy: "session" | "filter";
}

export type ActiveCandidateListener = (candidate: string | null) => void;

export function createActiveCandidate(store: SettingsStore) {
  let value: string | null = null;
  let loading: Promise<string | null> | null = null;
  let loaded = false;
  const listeners: ActiveCandidateListener[] = [];

  function get(): Promise<string | null> {
    if (loaded) return Promise.resolve(value);
    loading ??= store.get<unknown>(settingsKeys.activeCandidate).then(
      (stored) => {
        if (!loaded) {
          value = typeof stored === "string" && stored !== "" ? stored : null;
          loaded = true;
        }
        return value;
      },
      (error) => {
        console.warn(
          "[candidateScope] store unavailable; active candidate is in-memory for this session",
          error,
        );
        if (!loaded) {
          value = null;
          loaded = true;
        }
        return value;
      },
    );
    return loading;
  }

  async function set(candidate: string | null): Promise<void> {
    value = candidate;
    loaded = true;
    try {
      await store.set(settingsKeys.activeCandidate, candidate);
    } catch (error) {
      console.warn("[candidateScope] failed to persist active candidate", error);
    }
    for (const listener of [...listeners]) listener(candidate);
  }

  function subscribe(listener: ActiveCandidateListener): () => void {
    listeners.push(listener);
    return () => {
      const at = listeners.indexOf(listener);
      if (at >= 0) listeners.splice(at, 1);
    };
  }

  return { get, set, subscribe };
}

export type ActiveCandidate = ReturnType<typeof createActiveCandidate>;

const pageActiveCandidate = createActiveCandidate(settingsStore);

export const getActiveCandidate = pageActiveCandidate.get;
export const setActiveCandidate = pageActiveCandidate.set;
export const onActiveCandidateChange = pageActiveCandidate.subscribe;

/** Null until loaded, then the active candidate, following every change. */
export function useActiveCandidate(source: ActiveCandidate = pageActiveCandidate): string | null {
  const [candidate, setCandidate] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    const unsubscribe = source.subscribe((next) => live && setCandidate(next));
    void source.get().then((current) => live && setCandidate(current));
    return () => {
      live = false;
      unsubscribe();
    };
  }, [source]);
  return candidate;
}

export function scopeFor(sessionUserId: string, activeCandidate: string | null): CandidateScope {
  return activeCandidate && activeCandidate !== sessionUserId
    ? { userId: activeCandidate, enforcedBy: "filter" }
    : { userId: sessionUserId, enforcedBy: "session" };
}

/** The scope of the current session, or null when signed out. */
export async function currentScope(): Promise<CandidateScope | null> {
  const { data } = await backendClient.auth.getSession();
  const userId = data.session?.user.id;
  if (!userId) return null;
  return scopeFor(userId, await getActiveCandidate());
}

/** The user id pages read and write for; null until determined. */
export function useScopedUserId(): string | null {
  const active = useActiveCandidate();
  const [userId, setUserId] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    void currentScope().then(
      (scope) => live && setUserId(scope?.userId ?? null),
      () => live && setUserId(null),
    );
    return () => {
      live = false;
    };
  }, [active]);
  return userId;
}

interface FilterableQuery<Q> {
  eq(column: string, value: string): Q;
}

export function scopeQuery<Q extends FilterableQuery<Q>>(
  query: Q,
  scope: CandidateScope,
  column = "user_id",
): Q {
  return query.eq(column, scope.userId);
}
