// The candidate's saved locations (the profile's target_locations and filter mode) and home,
// and saving new ones: the board's location seed and the profile's location editor.

import { useCallback, useEffect, useState } from "react";
import { backendClient, type BackendClient } from "../shell/backendClient";
import { procedures, tables } from "../shell/hostedBackend";
import { currentScope, scopeQuery, type CandidateScope } from "../partner/candidateScope";
import {
  cleanLocationMode,
  cleanPicks,
  type LocationMode,
  type LocationPick,
} from "./boardFilters";
import type { LocationSeed } from "./boardFilterStore";
import { selectRows } from "./selectRows";
import { homeLocation } from "./usPlaces";

export interface CandidateLocations {
  home: LocationPick | null;
  saved: LocationPick[];
  mode: LocationMode;
}

interface LocationRow {
  current_city?: string | null;
  current_state?: string | null;
  target_locations?: unknown;
  location_filter_mode?: unknown;
}

const MISSING_COLUMN = "42703";

/** The profile's location columns; without the newer columns, city and state alone. */
export async function readLocationRow(
  client: BackendClient,
  scope: CandidateScope,
): Promise<LocationRow | null> {
  const read = (columns: string) =>
    scopeQuery(selectRows(client, tables.candidateProfiles, columns), scope).maybeSingle();
  let answer = await read("current_city, current_state, target_locations, location_filter_mode");
  if (answer.error?.code === MISSING_COLUMN) answer = await read("current_city, current_state");
  if (answer.error) throw answer.error;
  return (answer.data as LocationRow | null) ?? null;
}

export async function saveCandidateLocations(
  client: BackendClient,
  candidate: string,
  picks: LocationPick[],
  mode: LocationMode,
  scopeOf: () => Promise<CandidateScope | null> = currentScope,
): Promise<void> {
  const scope = await scopeOf();
  if (!scope || scope.userId !== candidate) throw new Error("No candidate selected");
  const fields = { target_locations: picks, location_filter_mode: mode };
  const { error } =
    scope.enforcedBy === "session"
      ? await scopeQuery(client.from(tables.candidateProfiles).update(fields), scope)
      : await client.rpc(procedures.profilePatch, {
          p_user: candidate,
          p_fields: fields,
          p_source: "desktop",
        });
  if (error) throw new Error(error.message);
}

export function useCandidateLocations(
  candidate: string | null,
  client: BackendClient = backendClient,
) {
  const [locations, setLocations] = useState<CandidateLocations | null>(null);
  const [saved, setSaved] = useState<LocationSeed | null>(null);
  const [settled, setSettled] = useState(false);

  useEffect(() => {
    setLocations(null);
    setSaved(null);
    setSettled(false);
    if (!candidate) return;
    let live = true;
    void (async () => {
      try {
        const scope = await currentScope();
        if (!scope || scope.userId !== candidate) throw new Error("scope moved");
        let row: LocationRow | null = null;
        try {
          row = await readLocationRow(client, scope);
        } catch {
          row = null;
        }
        if (!live) return;
        const picks = cleanPicks(row?.target_locations);
        const mode = cleanLocationMode(row?.location_filter_mode);
        setSaved(picks.length > 0 ? { picks, mode } : null);
        setLocations({ home: null, saved: picks, mode });
        setSettled(true);
        const home = row ? await homeLocation(row.current_city, row.current_state) : null;
        if (live && home) setLocations((prev) => (prev ? { ...prev, home } : prev));
      } catch {
        if (!live) return;
        setSaved(null);
        setLocations(null);
        setSettled(true);
      }
    })();
    return () => {
      live = false;
    };
  }, [candidate, client]);

  const save = useCallback(
    async (picks: LocationPick[], mode: LocationMode) => {
      if (!candidate) throw new Error("No candidate selected");
      await saveCandidateLocations(client, candidate, picks, mode);
      setSaved(picks.length > 0 ? { picks, mode } : null);
      setLocations((prev) => ({ home: prev?.home ?? null, saved: picks, mode }));
    },
    [candidate, client],
  );

  return { locations, saved, settled, save };
}
