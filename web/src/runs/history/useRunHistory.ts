// Loads the run list of the active candidate: the run ids the backend links to the candidate,
// and list_runs with them (side by side when the candidate's ids are known from the last load).
// Only the newest load may change what is shown.
import { useCallback, useEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { backendClient } from "../../shell/backendClient";
import { formatBackendError } from "../../shell/formatBackendError";
import { HOST_UNAVAILABLE, hostErrorText } from "../../host/host";
import { currentScope, type CandidateScope } from "../../partner/candidateScope";
import { appDataDir, listRuns } from "../../engine/nativeBridge";
import type { RunSummary } from "../../engine/bridgeTypes";
import { prepareLabels } from "./historyList";
import { listLinkedRuns } from "./linkedListing";
import { forgetLinkPages, linkedRunIds } from "./runFacts";

export const SIGN_IN_FOR_HISTORY = "Sign in to view candidate history.";
export const UNLINKED_NOTE =
  "Local history could not be linked to this candidate. Reconnect and refresh to retry. Cloud files remain available.";

// The ids the backend linked at the last load, for one operator and candidate only, so that no
// other account or candidate ever lists with them. Kept in memory alone.
let lastLinked: { key: string; ids: string[] } | null = null;

/** Forgets what the history remembers of the account's links (the account signed out). */
export function forgetLinkedRuns(): void {
  lastLinked = null;
  forgetLinkPages();
}

export interface RunHistory {
  runs: RunSummary[];
  loading: boolean;
  error: string | null;
  note: string | null;
  dataDir: string | null;
  scope: CandidateScope | null;
  operator: string | null;
  /** Counts finished loads, so that the page can return to its first page. */
  loads: number;
  reload: () => void;
}

export function useRunHistory(): RunHistory {
  const [runs, setRuns] = useState<RunSummary[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [note, setNote] = useState<string | null>(null);
  const [dataDir, setDataDir] = useState<string | null>(null);
  const [scope, setScope] = useState<CandidateScope | null>(null);
  const [operator, setOperator] = useState<string | null>(null);
  const [loads, setLoads] = useState(0);
  const generation = useRef(0);
  const scopeOnce = useRef<Promise<CandidateScope | null> | null>(null);

  const load = useCallback(async () => {
    const mine = ++generation.current;
    const current = () => generation.current === mine;
    setLoading(true);
    setError(null);
    setNote(null);
    // Marks of the load's phases, for the history benchmark and the web view's inspector.
    performance.mark("history:load");
    try {
      scopeOnce.current ??= currentScope().catch(() => null);
      const [folder, readScope, user] = await Promise.all([
        appDataDir(),
        scopeOnce.current,
        backendClient.auth.getSession().then(
          ({ data }) => data.session?.user.id ?? null,
          () => null,
        ),
      ]);
      if (current()) {
        setDataDir(folder);
        setScope(readScope);
        setOperator(user);
      }
      if (!user || !readScope) {
        if (current()) {
          setRuns([]);
          setError(SIGN_IN_FOR_HISTORY);
        }
        return;
      }
      const key = `${user}\u0000${readScope.userId}`;
      performance.mark("history:scope");
      const { runs: listed, linked } = await listLinkedRuns(
        {
          linkIds: () => linkedRunIds(backendClient, readScope),
          list: (localRunIds) =>
            listRuns({ operatorUserId: user, candidateUserId: readScope.userId, localRunIds }),
          onLinked: () => performance.mark("history:linked"),
          onEarlyListed: (early) => {
            performance.mark("history:early");
            if (Array.isArray(early)) prepareLabels(early);
          },
        },
        lastLinked?.key === key ? lastLinked.ids : null,
      );
      performance.mark("history:listed");
      if (linked) lastLinked = { key, ids: linked };
      const unlinked = linked ? null : UNLINKED_NOTE;
      if (!current()) return;
      // The list is what the user waits for: it is drawn now, not after whatever tasks are queued.
      flushSync(() => {
        setRuns(Array.isArray(listed) ? listed : []);
        setNote(unlinked);
        setLoads((n) => n + 1);
      });
    } catch (failure) {
      if (!current()) return;
      if (hostErrorText(failure) === HOST_UNAVAILABLE) {
        console.warn("[history] the desktop host is not available; no runs to list");
        setRuns([]);
        return;
      }
      setRuns([]);
      setError(formatBackendError(failure));
    } finally {
      if (current()) setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
    return () => {
      generation.current += 1;
    };
  }, [load]);

  return { runs, loading, error, note, dataDir, scope, operator, loads, reload: () => void load() };
}
