// The host's update service: check the configured endpoint, then download, verify and install
// the signed package, and restart.

import { invoke, listen } from "../../host/host";
import { isPlainObject } from "../preferences";
import type { AvailableUpdate } from "./updaterTypes";

export const UPDATE_PROGRESS_EVENT = "updater://progress/";

/** The update the service reports, or null when there is none. */
export async function checkForUpdate(): Promise<AvailableUpdate | null> {
  const answer = await invoke<unknown>("plugin:updater|check");
  if (!isPlainObject(answer) || typeof answer.version !== "string") return null;
  return {
    version: answer.version,
    currentVersion: typeof answer.currentVersion === "string" ? answer.currentVersion : "",
    date: typeof answer.date === "string" ? answer.date : null,
    body: typeof answer.body === "string" ? answer.body : "",
    rawJson: answer.rawJson ?? null,
    rid: Number(answer.rid),
  };
}

let channels = 0;

/**
 * Downloads, verifies and installs the update; the service's progress messages reach
 * `onProgress` on a channel of this call's own while the command runs.
 */
export async function downloadAndInstall(
  update: AvailableUpdate,
  onProgress: (message: unknown) => void = () => undefined,
): Promise<void> {
  channels += 1;
  const channel = `install-${channels}`;
  const stop = listen(`${UPDATE_PROGRESS_EVENT}${channel}`, onProgress);
  try {
    await invoke("plugin:updater|download_and_install", { rid: update.rid, onEvent: channel });
  } finally {
    stop();
  }
}

export async function restartApp(): Promise<void> {
  await invoke("plugin:process|restart");
}
