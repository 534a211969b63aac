// The host's update service: check the configured endpoint, then download, verify and install
// the signed package, and restart.

import { invoke } from "../host";
import { isPlainObject } from "../preferences";
import type { AvailableUpdate } from "./updaterTypes";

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

export async function downloadAndInstall(update: AvailableUpdate): Promise<void> {
  await invoke("plugin:updater|download_and_install", { rid: update.rid });
}

export async function restartApp(): Promise<void> {
  await invoke("plugin:process|restart");
}
