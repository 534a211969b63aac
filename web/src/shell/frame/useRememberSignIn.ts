// Remembers on this device that someone has signed in, so the sign-in screen says "Welcome
// back." from then on.

import { useEffect } from "react";
import { settingsKeys } from "../settingsKeys";
import { settingsStore, type SettingsStore } from "../settingsStore";

export async function rememberSignIn(store: SettingsStore): Promise<void> {
  if ((await store.get(settingsKeys.signedInBefore)) === true) return;
  await store.set(settingsKeys.signedInBefore, true);
}

export function useRememberSignIn(store: SettingsStore = settingsStore): void {
  useEffect(() => {
    rememberSignIn(store).catch((error) =>
      console.warn("[firstRun] could not remember this sign-in", error),
    );
  }, [store]);
}
