// The run settings the queue page keeps in step with the Preferences record: the lane count
// (clamped to the user's lane limit and handed to the lane runner) and the browser switch.

import { useCallback, useEffect, useState } from "react";
import { readPreferences, writePreferences, type Preferences } from "../../shell/preferences";
import { settingsStore, type SettingsStore } from "../../shell/settingsStore";
import { clampLaneCount } from "../../engine/clampLaneCount";
import { setLaneCount } from "../../engine/laneRunner";

export interface QueueSettings {
  lanes: number;
  headless: boolean;
  changeLanes(delta: 1 | -1): void;
  changeHeadless(headless: boolean): void;
}

const readQuietly = (store: SettingsStore): Promise<Preferences> =>
  readPreferences(store).catch(() => ({}));

const saveQuietly = (store: SettingsStore, changes: Preferences) =>
  writePreferences(store, changes).catch((error) =>
    console.warn("[queue] preferences write failed", error),
  );

export function useQueueSettings(
  laneLimit: number,
  locked: boolean,
  store: SettingsStore = settingsStore,
): QueueSettings {
  const [lanes, setLanes] = useState(1);
  const [headless, setHeadless] = useState(false);

  useEffect(() => {
    let live = true;
    void readQuietly(store).then((prefs) => live && setHeadless(prefs.headless === true));
    return () => {
      live = false;
    };
  }, [store]);

  useEffect(() => {
    let live = true;
    void readQuietly(store).then((prefs) => {
      if (!live) return;
      const n = clampLaneCount(prefs.lanes ?? 3, laneLimit);
      setLanes(n);
      setLaneCount(n, laneLimit);
    });
    return () => {
      live = false;
    };
  }, [store, laneLimit]);

  const changeLanes = useCallback(
    (delta: 1 | -1) => {
      if (locked) return;
      const n = Math.min(laneLimit, Math.max(1, lanes + delta));
      if (n === lanes) return;
      setLanes(n);
      setLaneCount(n, laneLimit);
      void saveQuietly(store, { lanes: n });
    },
    [lanes, laneLimit, locked, store],
  );

  const changeHeadless = useCallback(
    (next: boolean) => {
      setHeadless(next);
      void saveQuietly(store, { headless: next });
    },
    [store],
  );

  return { lanes, headless, changeLanes, changeHeadless };
}
