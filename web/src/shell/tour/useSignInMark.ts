// Sends the desktop sign-in mark once per user each time the frame opens, and again when the
// device's time zone has changed by the next window focus.

import { useEffect } from "react";
import { backendClient, type BackendClient } from "../backendClient";
import { readAppVersion } from "../appVersion";
import { deviceTimeZone, sendCandidateUiMark } from "./candidateUiMark";
import { usableAppVersion, usableTimeZone } from "./tourRules";

export function useSignInMark(
  userId: string | null,
  enabled: boolean,
  client: BackendClient = backendClient,
): void {
  useEffect(() => {
    if (!enabled || userId === null) return;
    let live = true;
    let lastZone: string | null = null;
    let appVersion: Promise<string | null> | null = null;
    const version = () => (appVersion ??= readAppVersion().then(usableAppVersion, () => null));

    const send = async (timeZone: string | null) => {
      lastZone = timeZone;
      const app = await version();
      if (!live) return;
      await sendCandidateUiMark(client, {
        event: "desktop_signed_in",
        version: null,
        timeZone,
        appVersion: app,
      });
    };
    void send(usableTimeZone(deviceTimeZone()));

    const onFocus = () => {
      const zone = usableTimeZone(deviceTimeZone());
      if (zone !== null && zone !== lastZone) void send(zone);
    };
    window.addEventListener("focus", onFocus);
    return () => {
      live = false;
      window.removeEventListener("focus", onFocus);
    };
  }, [userId, enabled, client]);
}
