// The backend facts of the shown runs: read in slices of 100 when the shown runs change, read
// again when the candidate's application_runs rows change, and set locally when the user
// records an employer's response.
import { useCallback, useEffect, useRef, useState } from "react";
import { backendClient } from "../../shell/backendClient";
import { userFilter } from "../../shell/liveChange";
import { useLiveTable } from "../../shell/useLiveTable";
import type { CandidateScope } from "../../partner/candidateScope";
import type { RunSummary } from "../../engine/bridgeTypes";
import {
  DEFAULT_FACTS,
  FACTS_SLICE,
  readRunFacts,
  runKey,
  sameFacts,
  type RunFacts,
} from "./runFacts";

export interface RunFactsState {
  facts: Map<string, RunFacts>;
  setFacts: (runDir: string, facts: RunFacts) => void;
  forget: (runDir: string) => void;
  /** Makes a refresh in flight drop its result (a response was just recorded). */
  bumpGeneration: () => void;
}

function slices<T>(list: readonly T[]): T[][] {
  const out: T[][] = [];
  for (let i = 0; i < list.length; i += FACTS_SLICE) out.push(list.slice(i, i + FACTS_SLICE));
  return out;
}

export function useRunFacts(
  scope: CandidateScope | null,
  shown: readonly RunSummary[],
): RunFactsState {
  const [facts, setFactsMap] = useState<Map<string, RunFacts>>(() => new Map());
  const factsRef = useRef(facts);
  factsRef.current = facts;
  const refreshGeneration = useRef(0);
  const shownRef = useRef(shown);
  shownRef.current = shown;

  useEffect(() => {
    if (!scope) return;
    let live = true;
    const missing = shown.filter((run) => !factsRef.current.has(run.run_dir));
    void (async () => {
      for (const slice of slices(missing)) {
        if (!live) return;
        try {
          const read = await readRunFacts(backendClient, scope, slice);
          if (!live || read === null) continue;
          setFactsMap((previous) => {
            const next = new Map(previous);
            for (const run of slice) next.set(run.run_dir, read.get(run.run_dir) ?? DEFAULT_FACTS);
            return next;
          });
        } catch (failure) {
          console.warn("[history] best-effort run document id lookup failed", failure);
        }
      }
    })();
    return () => {
      live = false;
    };
  }, [scope, shown]);

  const refresh = useCallback(async () => {
    if (!scope) return;
    const mine = ++refreshGeneration.current;
    for (const slice of slices(shownRef.current)) {
      if (refreshGeneration.current !== mine) return;
      let read: Map<string, RunFacts> | null = null;
      try {
        read = await readRunFacts(backendClient, scope, slice);
      } catch (failure) {
        console.warn("[history] refreshing run facts failed", failure);
        continue;
      }
      if (refreshGeneration.current !== mine) return;
      if (!read || read.size === 0) continue;
      const changed = slice.some((run) => {
        const fresh = read!.get(run.run_dir) ?? DEFAULT_FACTS;
        return !sameFacts(factsRef.current.get(run.run_dir), fresh);
      });
      if (!changed) continue;
      setFactsMap((previous) => {
        const next = new Map(previous);
        for (const run of slice) next.set(run.run_dir, read!.get(run.run_dir) ?? DEFAULT_FACTS);
        return next;
      });
    }
  }, [scope]);

  useLiveTable({
    table: "application_runs",
    filter: scope ? userFilter(scope.userId) : undefined,
    enabled: !!scope,
    accept: (change) => {
      const runId = (change.new as Record<string, unknown> | null)?.run_id;
      return typeof runId === "string" && shownRef.current.some((run) => runKey(run) === runId);
    },
    onChange: (reason) => {
      if (reason === "change") void refresh();
    },
  });

  return {
    facts,
    setFacts: (runDir, value) => setFactsMap((previous) => new Map(previous).set(runDir, value)),
    forget: (runDir) =>
      setFactsMap((previous) => {
        const next = new Map(previous);
        next.delete(runDir);
        return next;
      }),
    bumpGeneration: () => {
      refreshGeneration.current += 1;
    },
  };
}
