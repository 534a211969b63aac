// Two one-time clean-ups of what earlier versions left in settings.json: the data of an earlier
// recruiter mode, which asks the user to sign in as themselves, and a stored AI key.

import { useCallback, useEffect, useState } from "react";
import { backendClient, type BackendClient } from "../backendClient";
import { removeLegacyAiKey } from "../preferences";
import { settingsKeys } from "../settingsKeys";
import { settingsStore, type SettingsStore } from "../settingsStore";
import { hasLegacyRecruiterData } from "./legacyData";

export const LEGACY_CLEAR_FAILED = "Could not finish. Check your connection and try again.";

export interface LegacyCleanups {
  dialogOpen: boolean;
  error: string | null;
  signInAsMyself(): Promise<void>;
}

export function useLegacyCleanups(
  store: SettingsStore = settingsStore,
  client: BackendClient = backendClient,
): LegacyCleanups {
  const [dialogOpen, setDialogOpen] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    const [caseloadKey, , linksKey] = settingsKeys.legacyRecruiter;
    Promise.all([store.get(caseloadKey), store.get(linksKey)]).then(
      ([caseloadValue, linksValue]) => {
        if (live && hasLegacyRecruiterData(caseloadValue, linksValue)) setDialogOpen(true);
      },
      () => undefined,
    );
    removeLegacyAiKey(store).catch((failure) =>
      console.warn("[migration] could not remove the stored OpenAI key", failure),
    );
    return () => {
      live = false;
    };
  }, [store]);

  const signInAsMyself = useCallback(async () => {
    setError(null);
    try {
      const { error: signOutError } = await client.auth.signOut({ scope: "local" });
      if (signOutError) throw signOutError;
    } catch (failure) {
      console.warn("[migration] sign-out failed; clearing legacy stores anyway", failure);
    }
    try {
      await store.deleteAndSave(...settingsKeys.legacyRecruiter);
      setDialogOpen(false);
    } catch (failure) {
      console.error("[migration] could not clear legacy stores", failure);
      setError(LEGACY_CLEAR_FAILED);
    }
  }, [client, store]);

  return { dialogOpen, error, signInAsMyself };
}
