// Where new applications run and how many cloud lanes a transfer asks for, kept in step with the
// Preferences record.
import { useCallback, useEffect, useState } from "react";
import {
  cloudLanesOf,
  readPreferences,
  runOnOf,
  writePreferences,
  type Preferences,
  type RunOn,
} from "../../shell/preferences";
import { settingsStore, type SettingsStore } from "../../shell/settingsStore";

export interface CloudRunSettings {
  runOn: RunOn;
  cloudLanes: number;
  changeRunOn(next: RunOn): void;
  /** One lane more or fewer, within 1 .. the cloud server's lane limit. */
  changeCloudLanes(delta: 1 | -1, limit: number): void;
}

const save = (store: SettingsStore, changes: Preferences) =>
  writePreferences(store, changes).catch((error) =>
    console.warn("[queue] preferences write failed", error),
  );

export function useCloudRunSettings(store: SettingsStore = settingsStore): CloudRunSettings {
  const [runOn, setRunOn] = useState<RunOn>("laptop");
  const [cloudLanes, setCloudLanes] = useState(3);

  useEffect(() => {
    let live = true;
    void readPreferences(store)
      .catch((): Preferences => ({}))
      .then((prefs) => {
        if (!live) return;
        setRunOn(runOnOf(prefs));
        setCloudLanes(cloudLanesOf(prefs));
      });
    return () => {
      live = false;
    };
  }, [store]);

  const changeRunOn = useCallback(
    (next: RunOn) => {
      setRunOn(next);
      void save(store, { run_on: next });
    },
    [store],
  );

  const changeCloudLanes = useCallback(
    (delta: 1 | -1, limit: number) => {
      const n = Math.min(Math.max(1, limit), Math.max(1, cloudLanes + delta));
      if (n === cloudLanes) return;
      setCloudLanes(n);
      void save(store, { cloud_lanes: n });
    },
    [cloudLanes, store],
  );

  return { runOn, cloudLanes, changeRunOn, changeCloudLanes };
}
