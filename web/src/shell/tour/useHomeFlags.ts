// The two runtime settings that switch on the walkthrough, the help menu and the dashboard
// link. Re-read on focus and when the network returns, at most once per five minutes.

import { useEffect, useState } from "react";
import { backendClient, type BackendClient } from "../backendClient";
import { tables } from "../hostedBackend";
import { onFocusOrOnline } from "../onFocusOrOnline";
import {
  HOME_FLAGS_MIN_INTERVAL_MS,
  homeFlagsFromRows,
  NO_HOME_FLAGS,
  type HomeFlags,
} from "./tourRules";

export function useHomeFlags(
  direct: boolean,
  client: BackendClient = backendClient,
  now: () => number = Date.now,
): HomeFlags {
  const [flags, setFlags] = useState<HomeFlags>(NO_HOME_FLAGS);

  useEffect(() => {
    if (!direct) {
      setFlags(NO_HOME_FLAGS);
      return;
    }
    let live = true;
    let lastFetch: number | null = null;
    const fetchFlags = async () => {
      if (lastFetch !== null && now() - lastFetch < HOME_FLAGS_MIN_INTERVAL_MS) return;
      lastFetch = now();
      try {
        const { data, error } = await client
          .from(tables.appRuntimeConfig)
          .select("key, value")
          .in("key", ["d2c_desktop_enabled", "candidate_home_enabled"]);
        if (error || !Array.isArray(data)) {
          lastFetch = null;
          return;
        }
        if (!live) return;
        const next = homeFlagsFromRows(data);
        setFlags((previous) =>
          previous.desktop === next.desktop && previous.candidateHome === next.candidateHome
            ? previous
            : next,
        );
      } catch {
        lastFetch = null;
      }
    };
    void fetchFlags();
    const stopListening = onFocusOrOnline(() => void fetchFlags());
    return () => {
      live = false;
      stopListening();
    };
  }, [direct, client, now]);

  return direct ? flags : NO_HOME_FLAGS;
}
