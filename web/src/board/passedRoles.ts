// Roles a candidate was passed on. The service holds the list so campaigns run anywhere skip
// them; dismissals an earlier version kept only on this computer are imported once.

import { backendClient, type BackendClient } from "../shell/backendClient";
import { formatBackendError } from "../shell/formatBackendError";
import { procedures } from "../shell/hostedBackend";
import { settingsKeys } from "../shell/settingsKeys";
import { settingsStore, type SettingsStore } from "../shell/settingsStore";
import { chunked } from "./boardFences";

export const IMPORT_CHUNK = 5000;
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

/** A failed import; `reachedServer` when only this computer's record of it failed. */
export class PassImportError extends Error {
  constructor(
    message: string,
    readonly reachedServer: boolean,
  ) {
    super(message);
  }
}

/** The stored legacy list: UUID texts, first occurrence kept; the rest counted as dropped. */
export function cleanLegacyList(value: unknown): { ids: string[]; dropped: number } {
  if (!Array.isArray(value)) return { ids: [], dropped: 0 };
  const ids = new Set<string>();
  let dropped = 0;
  for (const entry of value) {
    if (typeof entry !== "string" || !UUID.test(entry)) dropped += 1;
    else ids.add(entry);
  }
  return { ids: [...ids], dropped };
}

const asMap = (value: unknown): Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value)
    ? { ...(value as Record<string, unknown>) }
    : {};

export function createPassedRoles(
  client: BackendClient = backendClient,
  store: SettingsStore = settingsStore,
) {
  const pendingUnpasses = new Map<string, Set<string>>();
  let chain: Promise<unknown> = Promise.resolve();
  /** One step after another, whatever the previous one's result. */
  const serial = <T>(step: () => Promise<T>): Promise<T> => {
    const next = chain.then(step, step);
    chain = next.catch(() => undefined);
    return next;
  };
  const pendingOf = (candidate: string) => {
    let set = pendingUnpasses.get(candidate);
    if (!set) pendingUnpasses.set(candidate, (set = new Set()));
    return set;
  };

  async function readPassedRoles(candidate: string): Promise<string[]> {
    const { data, error } = await client.rpc(procedures.candidatePassedRoles, {
      p_candidate: candidate,
    });
    if (error) throw error;
    return Array.isArray(data) ? data.filter((id): id is string => typeof id === "string") : [];
  }

  async function passRole(candidate: string, jobId: string): Promise<void> {
    const { error } = await client.rpc(procedures.candidatePassRole, {
      p_candidate: candidate,
      p_job_id: jobId,
    });
    if (error) throw error;
  }

  async function unpassRole(candidate: string, jobId: string): Promise<void> {
    const pending = pendingOf(candidate);
    pending.add(jobId);
    const { error } = await client.rpc(procedures.candidateUnpassRole, {
      p_candidate: candidate,
      p_job_id: jobId,
    });
    if (error) {
      pending.delete(jobId);
      throw error;
    }
    void serial(async () => {
      const imported = asMap(await store.get(settingsKeys.passedJobsImported));
      if (candidate in imported) return;
      const legacy = asMap(await store.get(settingsKeys.passedJobs));
      const list = legacy[candidate];
      if (!Array.isArray(list) || !list.includes(jobId)) return;
      legacy[candidate] = list.filter((id) => id !== jobId);
      await store.set(settingsKeys.passedJobs, legacy);
    }).catch((e) => console.warn("[passedRoles] could not drop a local pending pass", e));
  }

  async function legacyList(candidate: string) {
    const imported = asMap(await store.get(settingsKeys.passedJobsImported));
    if (candidate in imported) return null;
    return cleanLegacyList(asMap(await store.get(settingsKeys.passedJobs))[candidate]);
  }

  async function pendingLegacyPasses(candidate: string): Promise<string[]> {
    const legacy = await legacyList(candidate);
    if (!legacy) return [];
    const pending = pendingOf(candidate);
    return legacy.ids.filter((id) => !pending.has(id));
  }

  function importLegacyPasses(
    candidate: string,
  ): Promise<{ imported: number; already: number } | null> {
    return serial(async () => {
      const legacy = await legacyList(candidate);
      if (!legacy || legacy.ids.length === 0) return null;
      let imported = 0;
      let already = 0;
      for (const chunk of chunked(legacy.ids, IMPORT_CHUNK)) {
        const pending = pendingOf(candidate);
        const ids = chunk.filter((id) => !pending.has(id));
        if (ids.length === 0) continue;
        const { data, error } = await client.rpc(procedures.candidatePassRolesImport, {
          p_candidate: candidate,
          p_job_ids: ids,
        });
        if (error) throw error;
        const answer = (data ?? {}) as { imported?: unknown; already?: unknown };
        imported += Number(answer.imported) || 0;
        already += Number(answer.already) || 0;
      }
      try {
        const done = asMap(await store.get(settingsKeys.passedJobsImported));
        done[candidate] = new Date().toISOString();
        await store.set(settingsKeys.passedJobsImported, done);
        const legacyMap = asMap(await store.get(settingsKeys.passedJobs));
        delete legacyMap[candidate];
        await store.set(settingsKeys.passedJobs, legacyMap);
      } catch (error) {
        throw new PassImportError(formatBackendError(error), true);
      }
      let line = `[passedRoles] imported ${imported} local ${imported === 1 ? "pass" : "passes"} for ${candidate}, ${already} already on record`;
      if (legacy.dropped > 0) {
        line += `, ${legacy.dropped} local ${legacy.dropped === 1 ? "entry" : "entries"} skipped as unreadable`;
      }
      console.info(line);
      return { imported, already };
    });
  }

  return { readPassedRoles, passRole, unpassRole, pendingLegacyPasses, importLegacyPasses };
}

export type PassedRoles = ReturnType<typeof createPassedRoles>;

export const passedRoles: PassedRoles = createPassedRoles();
