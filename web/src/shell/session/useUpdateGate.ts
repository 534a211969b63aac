// The first update check, 4 seconds after start whether or not anyone is signed in, and when
// its prompt shows: never for the version the user put off with "Later".

import { useCallback, useEffect, useRef, useState } from "react";
import { readAppVersion, UNKNOWN_APP_VERSION } from "../appVersion";
import { settingsKeys } from "../settingsKeys";
import { settingsStore, type SettingsStore } from "../settingsStore";
import { useUpdater } from "../updates/UpdaterProvider";
import type { UpdaterValue } from "../updates/updaterTypes";
import { shouldShowUpdatePrompt } from "./updatePrompt";

export const FIRST_UPDATE_CHECK_MS = 4_000;

export interface UpdateGate {
  visible: boolean;
  updater: UpdaterValue;
  appVersion: string;
  later(): void;
  close(): void;
}

export function useUpdateGate(store: SettingsStore = settingsStore): UpdateGate {
  const updater = useUpdater();
  const [appVersion, setAppVersion] = useState(UNKNOWN_APP_VERSION);
  const [skipped, setSkipped] = useState<string | null>(null);
  const [dismissed, setDismissed] = useState(false);
  const checkNow = useRef(updater.checkNow);
  checkNow.current = updater.checkNow;

  useEffect(() => {
    let live = true;
    readAppVersion().then(
      (version) => live && typeof version === "string" && setAppVersion(version),
      () => undefined,
    );
    store.get<unknown>(settingsKeys.skippedUpdateVersion).then(
      (version) => live && typeof version === "string" && setSkipped(version),
      () => undefined,
    );
    const timer = setTimeout(() => void checkNow.current(), FIRST_UPDATE_CHECK_MS);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [store]);

  const version = updater.available?.version ?? null;
  const later = useCallback(() => {
    setDismissed(true);
    if (version === null) return;
    setSkipped(version);
    store.set(settingsKeys.skippedUpdateVersion, version).catch(() => undefined);
  }, [store, version]);
  const close = useCallback(() => setDismissed(true), []);

  const visible = shouldShowUpdatePrompt({
    status: updater.status,
    availableVersion: version,
    dismissedThisRun: dismissed,
    skippedVersion: skipped,
  });
  return { visible, updater, appVersion, later, close };
}
