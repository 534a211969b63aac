// The record of one cloud run's sync in the settings store.
import { settingsKeys } from "../../shell/settingsKeys";
import { settingsStore, type SettingsStore } from "../../shell/settingsStore";
import type { ManifestSteps } from "./cloudManifest";

export interface CloudAssetFile {
  hash: string;
  path: string;
}

export interface CloudAssetState {
  stepHistory: ManifestSteps | null;
  /** The merged revision as the server gave it (any JSON value); "" before a first full sync. */
  revision: unknown;
  files: Record<string, CloudAssetFile>;
  statePath: string;
  stage: unknown;
  status: unknown;
  synced_at: string;
}

export interface CloudRunKey {
  operator: string;
  candidate: string;
  run: string;
}

export const cloudAssetKey = ({ operator, candidate, run }: CloudRunKey): string =>
  settingsKeys.cloudAssets(operator, candidate, run);

function isFile(value: unknown): value is CloudAssetFile {
  const file = value as CloudAssetFile | null;
  return !!file && typeof file.hash === "string" && typeof file.path === "string";
}

/** The stored record, or null when there is none or it is not one. */
export async function readCloudAssetState(
  key: CloudRunKey,
  store: SettingsStore = settingsStore,
): Promise<CloudAssetState | null> {
  const stored = await store.get<Partial<CloudAssetState>>(cloudAssetKey(key));
  if (!stored || typeof stored !== "object") return null;
  const files: Record<string, CloudAssetFile> = {};
  if (stored.files && typeof stored.files === "object") {
    for (const [path, file] of Object.entries(stored.files)) if (isFile(file)) files[path] = file;
  }
  return {
    stepHistory:
      stored.stepHistory && typeof stored.stepHistory === "object" ? stored.stepHistory : null,
    revision: stored.revision === undefined ? "" : stored.revision,
    files,
    statePath: typeof stored.statePath === "string" ? stored.statePath : "",
    stage: stored.stage ?? null,
    status: stored.status ?? null,
    synced_at: typeof stored.synced_at === "string" ? stored.synced_at : "",
  };
}

export function writeCloudAssetState(
  key: CloudRunKey,
  state: CloudAssetState,
  store: SettingsStore = settingsStore,
): Promise<void> {
  // Fields in their documented order.
  const { stepHistory, revision, files, statePath, stage, status, synced_at } = state;
  return store.set(cloudAssetKey(key), {
    stepHistory,
    revision,
    files,
    statePath,
    stage,
    status,
    synced_at,
  });
}
