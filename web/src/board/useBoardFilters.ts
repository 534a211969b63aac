// The board's filters for one candidate: read from the store (or seeded by the saved
// locations), applied at once when changed, and written back.

import { useCallback, useEffect, useRef, useState } from "react";
import { settingsKeys } from "../shell/settingsKeys";
import { settingsStore, type SettingsStore } from "../shell/settingsStore";
import { defaultBoardFilters, type BoardFilters } from "./boardFilters";
import { asFilterMap, filtersFromMap, mapWithFilters, type LocationSeed } from "./boardFilterStore";

export const FILTERS_READY_FALLBACK_MS = 1_000;

async function readMap(store: SettingsStore) {
  try {
    return asFilterMap(await store.get(settingsKeys.boardFilters));
  } catch {
    return {};
  }
}

export function useBoardFilters(
  candidate: string | null,
  seed: LocationSeed | null,
  seedSettled: boolean,
  store: SettingsStore = settingsStore,
) {
  const [filters, setFiltersState] = useState<BoardFilters>(defaultBoardFilters);
  const [readFor, setReadFor] = useState<{
    candidate: string;
    settledSeed: boolean;
    decided: boolean;
  } | null>(null);
  const [timedOut, setTimedOut] = useState<string | null>(null);
  const decidedFor = useRef<string | null>(null);
  const seedRef = useRef(seed);
  seedRef.current = seed;

  useEffect(() => {
    if (!candidate) return;
    let live = true;
    void readMap(store).then((map) => {
      if (!live || decidedFor.current === candidate) return;
      const read = filtersFromMap(map, candidate, seed);
      setFiltersState(read.filters);
      if (read.decided) decidedFor.current = candidate;
      setReadFor({ candidate, settledSeed: seedSettled, decided: read.decided });
    });
    return () => {
      live = false;
    };
  }, [candidate, seed, seedSettled, store]);

  useEffect(() => {
    if (!candidate) return;
    decidedFor.current = null;
    setReadFor(null);
    const timer = setTimeout(() => setTimedOut(candidate), FILTERS_READY_FALLBACK_MS);
    return () => clearTimeout(timer);
  }, [candidate]);

  const setFilters = useCallback(
    (next: BoardFilters) => {
      if (!candidate) return;
      decidedFor.current = candidate;
      setFiltersState(next);
      setReadFor({ candidate, settledSeed: true, decided: true });
      const hasSaved = (seedRef.current?.picks.length ?? 0) > 0;
      void (async () => {
        try {
          const map = await readMap(store);
          await store.set(
            settingsKeys.boardFilters,
            mapWithFilters(map, candidate, next, hasSaved),
          );
        } catch {
          // The filters still apply until the page is reloaded.
        }
      })();
    },
    [candidate, store],
  );

  const clear = useCallback(() => setFilters(defaultBoardFilters()), [setFilters]);

  const ready =
    candidate !== null &&
    ((readFor?.candidate === candidate && (readFor.decided || readFor.settledSeed)) ||
      timedOut === candidate);

  return { filters, setFilters, clear, ready };
}
