// Copies one cloud run's files into the host's store: the manifest page by page, every listed
// file not yet stored and verified, each checked for size and digest before the host gets it,
// and the merged manifest ("cloud-state.json") last. At most two runs sync at once, and
// requests for a run that is already syncing fold into one more pass with the newest token.
import { settingsStore, type SettingsStore } from "../../shell/settingsStore";
import { cloudRequest } from "./cloudRequest";
import { cloudOrigin } from "./cloudOrigin";
import {
  checkManifestPage,
  encodeCloudState,
  mergeArtifacts,
  mergedManifest,
  mergedRevision,
  type CloudManifest,
  type RunIdentity,
} from "./cloudManifest";
import {
  cloudAssetKey,
  readCloudAssetState,
  writeCloudAssetState,
  type CloudAssetState,
} from "./cloudAssetState";
import { downloadArtifact } from "./artifactDownload";
import { CLOUD_TIMEOUT, CLOUD_UNAVAILABLE } from "./cloudRequest";
import { cloudArtifactPresent, saveCloudArtifact, type CloudArtifactRef } from "./cloudHostStore";
import { createSlot } from "./slot";
import { sha256Hex } from "./sha256";

export const SCREENSHOT_PAGING =
  "Cloud screenshot pagination is invalid or exceeds this app’s sync limit";
export const STEP_PAGING = "Cloud step pagination did not advance";
const MAX_SCREENSHOT_TOKENS = 200;
const MAX_TOKEN_LENGTH = 267;
const STEP_CHUNK = /^cloud-steps\/[0-9]{10}\.json$/;

/** A pass that stored what it could but refused some files; the next pass tries them again. */
export class CloudFileFailures extends Error {
  constructor(readonly failures: ReadonlyArray<{ path: string; message: string }>) {
    const [first] = failures;
    const more = failures.length > 1 ? ` and ${failures.length - 1} more` : "";
    super(`${first!.message}: ${first!.path}${more}`);
  }
}

export interface SyncRequest extends RunIdentity {
  origin: string;
  token: string;
}

export interface RunSynced {
  operator: string;
  candidate: string;
  run: string;
}

const listeners = new Set<(synced: RunSynced) => void>();

export function onCloudRunSynced(listener: (synced: RunSynced) => void): () => void {
  listeners.add(listener);
  return () => void listeners.delete(listener);
}

function tellSynced(synced: RunSynced): void {
  for (const listener of [...listeners]) {
    try {
      listener(synced);
    } catch {
      // A listener's fault is its own.
    }
  }
}

const manifestPath = (id: RunIdentity) =>
  `/v1/batches/${encodeURIComponent(id.batch)}/runs/${encodeURIComponent(id.run)}/manifest`;

async function readPages(request: SyncRequest): Promise<CloudManifest[]> {
  const read = async (query: string) =>
    checkManifestPage(
      await cloudRequest(request.origin, request.token, `${manifestPath(request)}?${query}`),
      request,
    );
  const first = await read("include_diagnostics=1&include_screenshots=1&include_steps=1");
  const pages = [first];
  const seenTokens = new Set<string>();
  for (let last = first; ;) {
    const token = last.screenshots?.next_after;
    if (token === undefined || token === null || token === "") break;
    if (
      typeof token !== "string" ||
      token.length > MAX_TOKEN_LENGTH ||
      seenTokens.has(token) ||
      seenTokens.size >= MAX_SCREENSHOT_TOKENS
    ) {
      throw new Error(SCREENSHOT_PAGING);
    }
    seenTokens.add(token);
    last = await read(
      `include_diagnostics=1&include_screenshots=1&screenshots_after=${encodeURIComponent(token)}`,
    );
    pages.push(last);
  }
  const seenChunks = new Set<string>();
  for (
    let after = first.steps?.next_after;
    after !== undefined && after !== null && after !== "";
  ) {
    if (typeof after !== "string" || !STEP_CHUNK.test(after) || seenChunks.has(after))
      throw new Error(STEP_PAGING);
    seenChunks.add(after);
    const page = await read(
      `include_diagnostics=1&include_steps=1&steps_after=${encodeURIComponent(after)}`,
    );
    pages.push(page);
    after = page.steps?.next_after;
  }
  return pages;
}

/** Revisions are opaque JSON values: two are the same when they encode the same. */
const sameRevision = (a: unknown, b: unknown) =>
  a !== undefined && JSON.stringify(a) === JSON.stringify(b);

const messageOf = (failure: unknown) =>
  failure instanceof Error ? failure.message : String(failure);
// Without the server nothing more can be fetched: the pass ends.
const endsPass = (message: string) => message === CLOUD_TIMEOUT || message === CLOUD_UNAVAILABLE;

async function syncPass(request: SyncRequest, store: SettingsStore): Promise<CloudAssetState> {
  const pages = await readPages(request);
  const first = pages[0]!;
  const artifacts = mergeArtifacts(pages);
  const revision = await mergedRevision(pages);
  const key = { operator: request.operator, candidate: request.candidate, run: request.run };
  const stored = await readCloudAssetState(key, store);
  const files = { ...(stored?.files ?? {}) };
  const stepHistory = first.steps ?? null;
  const ref = (relativePath: string, sha256: string): CloudArtifactRef => ({
    operatorUserId: request.operator,
    candidateUserId: request.candidate,
    clientRunId: request.run,
    relativePath,
    sha256,
  });
  const record = (revisionNow: unknown, statePath: string): CloudAssetState => ({
    stepHistory,
    revision: revisionNow,
    files: { ...files },
    statePath,
    stage: first.stage ?? null,
    status: first.status ?? null,
    synced_at: new Date().toISOString(),
  });

  let downloaded = false;
  const failures: Array<{ path: string; message: string }> = [];
  for (const artifact of artifacts) {
    const known = files[artifact.path];
    if (
      known &&
      known.hash === artifact.sha256 &&
      (await cloudArtifactPresent(ref(artifact.path, artifact.sha256)))
    ) {
      continue;
    }
    try {
      const bytes = await downloadArtifact(
        request.origin,
        request.token,
        request.batch,
        request.run,
        artifact,
      );
      const path = await saveCloudArtifact(ref(artifact.path, artifact.sha256), bytes);
      files[artifact.path] = { hash: artifact.sha256, path };
      downloaded = true;
      await writeCloudAssetState(
        key,
        record(stored?.revision ?? "", stored?.statePath ?? ""),
        store,
      );
    } catch (failure) {
      const message = messageOf(failure);
      if (endsPass(message)) throw failure;
      // A refused or corrupted file is reported and never stored; the others still sync, and a
      // copy verified by an earlier pass stays stored and recorded.
      failures.push({ path: artifact.path, message });
    }
  }

  const manifest = mergedManifest(first, artifacts, revision);
  const stateBytes = encodeCloudState(manifest);
  const statePath = await saveCloudArtifact(
    ref("cloud-state.json", await sha256Hex(stateBytes)),
    stateBytes,
  );
  const final = record(revision, statePath);
  await writeCloudAssetState(key, final, store);
  if (downloaded || !sameRevision(stored?.revision, revision)) tellSynced(key);
  if (failures.length) throw new CloudFileFailures(failures);
  return final;
}

interface RegistryEntry {
  task: Promise<CloudAssetState>;
  counter: number;
  request: SyncRequest;
}

const registry = new Map<string, RegistryEntry>();
const slot = createSlot(2);

export function syncCloudRun(
  origin: string,
  token: string,
  operator: string,
  candidate: string,
  batch: string,
  run: string,
  store: SettingsStore = settingsStore,
): Promise<CloudAssetState> {
  const request: SyncRequest = {
    origin: cloudOrigin(origin),
    token,
    operator,
    candidate,
    batch,
    run,
  };
  const key = cloudAssetKey({ operator, candidate, run });
  const running = registry.get(key);
  if (running) {
    running.counter += 1;
    running.request = request;
    return running.task;
  }
  const entry = { counter: 0, request } as RegistryEntry;
  entry.task = (async () => {
    const release = await slot.acquire();
    try {
      for (;;) {
        const noted = entry.counter;
        let outcome: { state: CloudAssetState } | { failure: unknown };
        try {
          outcome = { state: await syncPass(entry.request, store) };
        } catch (failure) {
          outcome = { failure };
        }
        if (entry.counter !== noted) continue;
        if ("failure" in outcome) throw outcome.failure;
        return outcome.state;
      }
    } finally {
      release();
    }
  })();
  registry.set(key, entry);
  const forget = () => {
    if (registry.get(key) === entry) registry.delete(key);
  };
  entry.task.then(forget, forget);
  return entry.task;
}
