// The background pass over every candidate this device sends cloud work for: ask each server
// for the candidate's batches, hand stopped jobs back to the queue, and sync the runs whose
// files may have changed.
import { backendClient, type BackendClient } from "../../shell/backendClient";
import { settingsStore, type SettingsStore } from "../../shell/settingsStore";
import { freshSession } from "../../engine/freshSession";
import { cloudRequest } from "./cloudRequest";
import { checkBatchIdentity, isActiveJob } from "./cloudJobs";
import { returnCloudJobs } from "./returnCloudJobs";
import { readDeviceScopes } from "./deviceScopes";
import { cloudAssetKey, readCloudAssetState } from "./cloudAssetState";
import { syncCloudRun } from "./syncCloudRun";
import type { CloudBatch, CloudHealth, CloudJob } from "./cloudTypes";

export interface CloudSyncReport {
  scopes: number;
  synced: number;
  errors: string[];
  active: number | null;
}

export const SIGN_IN_AGAIN = "Sign in again to sync cloud applications";
export const ACCOUNT_CHANGED = "Account changed; cloud sync stopped";
export const NEEDS_SYNC_UPDATE = "This server needs the document sync update";
const RESYNC_AFTER_MS = 300_000;

export function deviceSyncInterval(active: number | null, hidden: boolean): number {
  if (active === null || active > 0) return 15_000;
  return hidden ? 60_000 : 30_000;
}

export function runSignature(job: CloudJob): string {
  const events = job.events ?? [];
  return JSON.stringify([
    job.status,
    job.stage,
    job.result?.result_code,
    job.result?.history_synced,
    job.result?.staffing_synced,
    job.result?.staffing_application_id,
    events.length,
    events.at(-1)?.seq,
  ]);
}

const signatures = new Map<string, { signature: string; at: number }>();

/** Forgets every remembered signature (a new page start does the same). */
export const forgetRunSignatures = (): void => signatures.clear();

export interface DeviceSyncDeps {
  client?: BackendClient;
  store?: SettingsStore;
  now?: () => number;
}

export async function syncDeviceScopes(
  operator: string,
  wanted: () => boolean,
  { client = backendClient, store = settingsStore, now = Date.now }: DeviceSyncDeps = {},
): Promise<CloudSyncReport> {
  const scopes = await readDeviceScopes(operator, store);
  const report: CloudSyncReport = { scopes: scopes.length, synced: 0, errors: [], active: 0 };
  if (scopes.length === 0 || !wanted()) return report;
  const fresh = await freshSession(client.auth, 120);
  if (!fresh) throw new Error(SIGN_IN_AGAIN);
  const token = fresh.session.access_token;
  const { data, error } = await client.auth.getUser(token);
  if (error || data.user?.id !== operator || !wanted()) throw new Error(ACCOUNT_CHANGED);

  for (const scope of scopes) {
    if (!wanted()) break;
    let asked = false;
    try {
      const health = await cloudRequest<CloudHealth>(scope.endpoint, token, "/v1/health");
      const reply = await cloudRequest<{ batches?: unknown }>(
        scope.endpoint,
        token,
        `/v1/batches?candidate=${encodeURIComponent(scope.candidate)}&summary=1`,
      );
      const batches: CloudBatch[] = checkBatchIdentity(reply?.batches, operator, scope.candidate);
      if (report.active !== null) {
        report.active += batches.flatMap((b) => b.jobs).filter(isActiveJob).length;
      }
      asked = true;
      await returnCloudJobs(operator, scope.candidate, scope.endpoint, batches);
      if (health?.artifact_sync !== true) throw new Error(NEEDS_SYNC_UPDATE);
      for (const batch of batches) {
        for (const job of batch.jobs) {
          if (!wanted()) break;
          if (job.status === "queued" || job.status === "needs_auth") continue;
          const runKey = { operator, candidate: scope.candidate, run: job.id };
          const key = `${scope.endpoint}:${cloudAssetKey(runKey)}`;
          const signature = runSignature(job);
          const remembered = signatures.get(key);
          if (
            job.status !== "running" &&
            remembered?.signature === signature &&
            now() - remembered.at < RESYNC_AFTER_MS &&
            (await readCloudAssetState(runKey, store))?.statePath
          ) {
            continue;
          }
          try {
            await syncCloudRun(
              scope.endpoint,
              token,
              operator,
              scope.candidate,
              batch.id,
              job.id,
              store,
            );
            signatures.set(key, { signature, at: now() });
            report.synced += 1;
          } catch (failure) {
            signatures.delete(key);
            report.errors.push(
              failure instanceof Error && failure.message
                ? failure.message
                : "Cloud file sync failed",
            );
          }
        }
      }
    } catch (failure) {
      report.errors.push(
        failure instanceof Error && failure.message
          ? failure.message
          : "Cloud connection unavailable",
      );
      if (!asked) report.active = null;
    }
  }
  return report;
}
