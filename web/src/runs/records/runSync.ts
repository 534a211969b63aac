// How a finished local run reaches application_runs: a quick direct write with a few retries,
// and, when that does not succeed, the durable outbox that keeps trying in the background.

import { backendClient } from "../../shell/backendClient";
import { settingsStore } from "../../shell/settingsStore";
import { withTimeout } from "../../partner/preStartCheck";
import type { ApplyArgs, ApplyResult } from "../../engine/bridgeTypes";
import { buildCrashRow, buildRunRow } from "./buildRunRow";
import type { RunExtras, RunRow } from "./runRow";
import { createRunSyncOutbox, type RunSyncOutbox } from "./runSyncOutbox";
import { writeRunRow, type RunRowWriteResult } from "./writeRunRow";

export const PROJECT_URL_LOOKUP_TIMEOUT_MS = 3_000;

export const runSyncOutbox: RunSyncOutbox = createRunSyncOutbox({
  store: settingsStore,
  send: async (row, signal) => {
    const result = await writeRunRow(row, { attempts: 1, signal });
    return result === "stored" ? true : result === "rejected" ? "rejected" : false;
  },
});

/** `flush` with its failure logged; never rejects. */
export function flushRunSyncOutbox(outbox: RunSyncOutbox = runSyncOutbox): Promise<void> {
  return outbox.flush().catch((error) => {
    console.error("[application_runs] outbox flush failed:", error);
  });
}

export interface RunSyncDeps {
  outbox: RunSyncOutbox;
  write: (row: RunRow) => Promise<RunRowWriteResult>;
  readProfileProjects: (candidateId: string) => Promise<unknown>;
  now: () => number;
}

async function readProfileProjects(candidateId: string): Promise<unknown> {
  const { data, error } = await backendClient
    .from("candidate_profiles")
    .select("projects")
    .eq("user_id", candidateId)
    .limit(1)
    .maybeSingle();
  return error ? null : (data?.projects ?? null);
}

const defaultDeps: RunSyncDeps = {
  outbox: runSyncOutbox,
  write: (row) => writeRunRow(row, { attempts: 6, budgetMs: 7_000, attemptTimeoutMs: 5_000 }),
  readProfileProjects,
  now: Date.now,
};

/** The direct write, then the outbox; true only when the direct write stored the row. */
export async function storeRunRow(row: RunRow, deps: RunSyncDeps = defaultDeps): Promise<boolean> {
  if ((await deps.write(row)) === "stored") return true;
  try {
    await deps.outbox.enqueue(row);
  } catch (error) {
    console.error("[application_runs] could not persist unsynced row:", error);
  }
  return false;
}

/** Links of the selected projects from the candidate's profile; empty on any failure. */
async function lookUpProjectUrls(
  candidateId: string,
  ids: readonly string[],
  deps: RunSyncDeps,
): Promise<Map<string, string | null>> {
  const urls = new Map<string, string | null>();
  try {
    const read = await withTimeout(
      deps.readProfileProjects(candidateId),
      PROJECT_URL_LOOKUP_TIMEOUT_MS,
    );
    if (read.timedOut) {
      console.warn("[application_runs] project url lookup timed out");
      return urls;
    }
    if (!Array.isArray(read.value)) return urls;
    const wanted = new Set(ids);
    for (const project of read.value) {
      const id = project?.id;
      if (typeof id !== "string" || !wanted.has(id) || urls.has(id)) continue;
      urls.set(id, typeof project.url === "string" && project.url !== "" ? project.url : null);
    }
  } catch (error) {
    console.warn("[application_runs] project url lookup failed:", error);
  }
  return urls;
}

/** Builds and stores a row for a run that has a candidate; false for one without. */
async function storeForCandidate(
  args: ApplyArgs,
  build: (candidateId: string) => Promise<RunRow>,
  deps: RunSyncDeps,
): Promise<boolean> {
  try {
    const candidateId = typeof args.profile_user_id === "string" ? args.profile_user_id : "";
    if (candidateId === "") return false;
    return await storeRunRow(await build(candidateId), deps);
  } catch (error) {
    console.error("[application_runs] could not persist unsynced row:", error);
    return false;
  }
}

export function logRun(
  args: ApplyArgs,
  result: ApplyResult,
  operatorUserId?: string | null,
  extras: RunExtras = {},
  jobId?: string | null,
  deps: RunSyncDeps = defaultDeps,
): Promise<boolean> {
  return storeForCandidate(
    args,
    async (candidateId) => {
      const selection = extras.projects;
      const projectUrls =
        selection && !selection.urls && selection.ids.length > 0
          ? await lookUpProjectUrls(candidateId, selection.ids, deps)
          : undefined;
      return buildRunRow({
        args,
        result,
        operatorUserId,
        extras,
        jobId,
        projectUrls,
        now: deps.now(),
      });
    },
    deps,
  );
}

export function logCrash(
  args: ApplyArgs,
  operatorUserId?: string | null,
  jobId?: string | null,
  deps: RunSyncDeps = defaultDeps,
): Promise<boolean> {
  return storeForCandidate(
    args,
    async () => buildCrashRow({ args, operatorUserId, jobId, now: deps.now() }),
    deps,
  );
}
