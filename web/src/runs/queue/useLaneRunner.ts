// The lane runner's state for a screen. While mounted it follows worker events (the
// subscription, made once per page, is never ended) and flushes both outboxes now and every
// minute.

import { useEffect, useSyncExternalStore } from "react";
import { laneRunner, type LaneRunner } from "../../engine/laneRunner";
import type { LaneRunnerState } from "../../engine/laneRunnerTypes";
import { flushRunSyncOutbox } from "../records/runSync";
import { runTelemetry } from "../records/runTelemetry";

export const OUTBOX_FLUSH_MS = 60_000;

const flushBoth = () => {
  void runTelemetry.flush();
  void flushRunSyncOutbox().catch(() => undefined);
};

export function useLaneRunner(
  runner: LaneRunner = laneRunner,
  flush: () => void = flushBoth,
): LaneRunnerState {
  useEffect(() => {
    void runner.ensureSubscribed();
    flush();
    const timer = setInterval(flush, OUTBOX_FLUSH_MS);
    return () => clearInterval(timer);
  }, [runner, flush]);
  return useSyncExternalStore(runner.subscribe, runner.getState);
}

/** Settles, once per page, the lanes an earlier run of the program left behind. */
export function useInterruptedLaneRecovery(
  signedIn: boolean,
  runner: LaneRunner = laneRunner,
): void {
  useEffect(() => {
    if (signedIn) void runner.recoverInterrupted();
  }, [signedIn, runner]);
}

/**
 * The crash banner goes once the worker answers its health check again: the request after a
 * crash starts a new worker, and the shell asks every few seconds.
 */
export function useBridgeDownClearing(
  health: { state: string },
  runner: Pick<LaneRunner, "getState" | "clearBridgeDown"> = laneRunner,
): void {
  useEffect(() => {
    if (health.state === "ready" && runner.getState().bridgeDown) runner.clearBridgeDown();
  }, [health, runner]);
}
