// Signing out ends more than the backend session: the lane runner's work for the account
// (cancelled, or finished and recorded under it), the partner connectors' sessions, and what
// the page keeps in memory for one account. Nothing of one account shows to the next.

import { clearAppliedCache } from "../../board/appliedSet";
import { setActiveCandidate } from "../../partner/candidateScope";
import { signOutConnectors } from "../../partner/connectorSessions";
import { forgetRunSignatures } from "../../runs/cloud/syncDeviceScopes";
import { forgetLinkedRuns } from "../../runs/history/useRunHistory";
import { laneRunner } from "../../engine/laneRunner";
import { cancelRun } from "../../engine/nativeBridge";
import { stopMemory, type StopMemory } from "../../runs/queue/stopMemory";
import { backendClient } from "../backendClient";

/** How long sign-out waits for cancelled lanes to finish and record their runs. */
export const LANES_END_WAIT_MS = 20_000;

export interface AccountEndDeps {
  endRuns(): Promise<void>;
  signOutConnectors(): Promise<void>;
  /** The operator's chosen candidate is theirs: the next account starts without one. */
  forgetCandidate(): Promise<void>;
  signOutBackend(): Promise<{ error: unknown }>;
  waitMs: number;
}

const pageDeps: AccountEndDeps = {
  endRuns: () => laneRunner.endAccount(cancelRun),
  signOutConnectors: () => signOutConnectors(),
  forgetCandidate: () => setActiveCandidate(null),
  signOutBackend: () => backendClient.auth.signOut({ scope: "local" }),
  waitMs: LANES_END_WAIT_MS,
};

/**
 * Drops what the page holds in memory for the account that was signed in. Called when the
 * frame of that account goes, whatever ended its session.
 */
export function forgetAccountState(
  deps: Pick<AccountEndDeps, "endRuns"> = pageDeps,
  stops: Pick<StopMemory, "forget"> = stopMemory,
): void {
  void deps
    .endRuns()
    .catch((error) => console.warn("[session] ending the runs failed", error))
    // Lanes that end after the frame went may still have said they stopped: that, too, was
    // the earlier account's. No new account can start work before they end.
    .then(() => stops.forget());
  stops.forget();
  forgetRunSignatures();
  forgetLinkedRuns();
  clearAppliedCache();
}

/** The sign-out button: running lanes end first, while their account can still record them. */
export async function signOut(deps: AccountEndDeps = pageDeps): Promise<void> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  await Promise.race([
    deps.endRuns().catch((error) => console.warn("[session] ending the runs failed", error)),
    new Promise<void>((resolve) => (timer = setTimeout(resolve, deps.waitMs))),
  ]);
  clearTimeout(timer);
  await deps.signOutConnectors().catch((error) => {
    console.warn("[session] connector sign-out failed", error);
  });
  await deps.forgetCandidate().catch((error) => {
    console.warn("[session] could not forget the active candidate", error);
  });
  try {
    const { error } = await deps.signOutBackend();
    if (error) console.warn("[session] sign-out failed", error);
  } catch (error) {
    console.warn("[session] sign-out failed", error);
  }
}
