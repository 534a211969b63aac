// Whether the walkthrough is open, who opened it, and what closing it records. It opens by
// itself at most once per user and device, and not at all once any device reported it seen.

import { useCallback, useEffect, useRef, useState } from "react";
import { backendClient, type BackendClient } from "../backendClient";
import { procedures } from "../hostedBackend";
import { settingsKeys } from "../settingsKeys";
import { settingsStore, type SettingsStore } from "../settingsStore";
import { sendCandidateUiMark } from "./candidateUiMark";
import { TOUR_VERSION } from "./tourSteps";
import {
  parseTourRecord,
  seenInHomeFlags,
  shouldAutoOpen,
  type LocalRecordRead,
  type TourClose,
  type TourOpener,
  type TourRecord,
} from "./tourRules";

export interface Walkthrough {
  open: boolean;
  openedBy: TourOpener | null;
  openFromHelp(): void;
  close(how: TourClose): void;
}

async function readLocalRecord(store: SettingsStore, userId: string): Promise<LocalRecordRead> {
  try {
    return {
      ok: true,
      record: parseTourRecord(await store.get(settingsKeys.firstRunTour(userId))),
    };
  } catch (error) {
    console.warn("[firstRun] could not read the walkthrough record", error);
    return { ok: false };
  }
}

async function readSeenElsewhere(client: BackendClient): Promise<boolean> {
  try {
    return seenInHomeFlags(await client.rpc(procedures.candidateHomeFlags));
  } catch {
    return false;
  }
}

export function useWalkthrough(
  userId: string | null,
  allowed: boolean,
  client: BackendClient = backendClient,
  store: SettingsStore = settingsStore,
  now: () => Date = () => new Date(),
): Walkthrough {
  const [openedBy, setOpenedBy] = useState<TourOpener | null>(null);
  const evaluatedFor = useRef<string | null>(null);
  const closedFor = useRef<string | null>(null);

  useEffect(() => {
    if (!allowed || userId === null || evaluatedFor.current === userId) return;
    let live = true;
    void Promise.all([readLocalRecord(store, userId), readSeenElsewhere(client)]).then(
      ([local, seenElsewhere]) => {
        if (!live) return;
        evaluatedFor.current = userId;
        const open = shouldAutoOpen({
          closedInThisFrame: closedFor.current === userId,
          local,
          seenElsewhere,
        });
        if (open) setOpenedBy((current) => current ?? "auto");
      },
    );
    return () => {
      live = false;
    };
  }, [allowed, userId, client, store]);

  const openFromHelp = useCallback(() => setOpenedBy("help"), []);

  const close = useCallback(
    (how: TourClose) => {
      setOpenedBy(null);
      if (userId === null) return;
      closedFor.current = userId;
      const record: TourRecord = { version: TOUR_VERSION, closedAt: now().toISOString(), how };
      store
        .set(settingsKeys.firstRunTour(userId), record)
        .catch((error) => console.warn("[firstRun] could not save the walkthrough record", error));
      void sendCandidateUiMark(client, {
        event: "desktop_tour_seen",
        version: TOUR_VERSION,
        timeZone: null,
        appVersion: null,
      });
    },
    [userId, client, store, now],
  );

  const open = allowed && openedBy !== null;
  return { open, openedBy: open ? openedBy : null, openFromHelp, close };
}
