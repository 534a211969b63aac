// Plausible answers to the host's native and plugin commands, for the fake host. Each answer
// is plain data so the same table serves Vitest and the browser tests.

import type { JsonRecord } from "./fakeStorePlugin";

export interface FakeHostOptions {
  /** The data folder the fake reports (app_data_dir). */
  dataDir?: string;
  /** The log folder the fake reports (app_log_dir). */
  logDir?: string;
  appVersion?: string;
  /** Saved store files by path, e.g. {"settings.json": {config: {lanes: 2}}}. */
  storeFiles?: Record<string, JsonRecord>;
  /** Replies of worker methods sent through bridge_request, by method name. */
  workerReplies?: Record<string, unknown>;
  /** Commands that fail, with the error text the host would send. */
  failures?: Record<string, string>;
  /** Records list_runs answers with. */
  runs?: unknown[];
  /** Links that started the program (plugin:deep-link|get_current). */
  startLinks?: string[] | null;
}

export const FAKE_DATA_DIR = "/home/tester/.local/share/com.pelbrook.desktop";
export const FAKE_LOG_DIR = "/home/tester/.local/state/com.pelbrook.desktop/logs";

export const defaultWorkerReplies: Record<string, unknown> = {
  health: { status: "ok", version: "0.0.0-fake" },
  claude_plan_status: { installed: false, signed_in: false, email: null, plan: null, reason: null },
  cancel: null,
};

const CLOUD_ID = /^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$/;

interface CloudArtifact {
  sha256: string;
  bytes: number[];
}

async function sha256Hex(bytes: number[]): Promise<string> {
  const digest = await crypto.subtle.digest("SHA-256", new Uint8Array(bytes));
  return [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, "0")).join("");
}

export type FakeCommand = (payload: JsonRecord) => unknown;

const RESUME_PDF = "resume-tailoring/tailored-resume.pdf";
const COVER_LETTER_PDF = "cover-letter-tailoring/cover-letter.pdf";
const JOB_DESCRIPTION = "resume-tailoring/job-description.json";

const jsonOf = (artifact: CloudArtifact | undefined): unknown => {
  if (!artifact) return null;
  try {
    return JSON.parse(new TextDecoder().decode(new Uint8Array(artifact.bytes)));
  } catch {
    return null;
  }
};
const textOf = (value: unknown, key: string): string | null => {
  const member = value && typeof value === "object" ? (value as JsonRecord)[key] : undefined;
  return typeof member === "string" ? member : null;
};

/** The fake's answers to every command it knows apart from the store plugin. */
export function createFakeNativeCommands(options: FakeHostOptions): Record<string, FakeCommand> {
  const dataDir = options.dataDir ?? FAKE_DATA_DIR;
  const workerReplies = { ...defaultWorkerReplies, ...options.workerReplies };
  const artifacts = new Map<string, CloudArtifact>();

  const cloudRunDir = (p: JsonRecord): string => {
    const ids = [p.operatorUserId, p.candidateUserId, p.clientRunId];
    if (
      !ids.every((id) => typeof id === "string" && CLOUD_ID.test(id)) ||
      typeof p.relativePath !== "string"
    ) {
      throw "Invalid cloud artifact identity or path";
    }
    return `${dataDir}/cloud-runs/cloud_${ids.join("_")}`;
  };
  const artifactKey = (p: JsonRecord): string => `${cloudRunDir(p)}/${String(p.relativePath)}`;
  const verified = (p: JsonRecord): CloudArtifact | null => {
    const stored = artifacts.get(artifactKey(p));
    return stored && stored.sha256 === p.sha256 ? stored : null;
  };

  return {
    app_data_dir: () => dataDir,
    app_log_dir: () => options.logDir ?? FAKE_LOG_DIR,
    open_path: () => null,
    // The fake's files are small: asset:// serves them.
    read_large_asset: () => null,
    shutdown_bridge: () => null,
    bridge_diagnostics: () => ({
      mode: "dev-repo",
      command: "node worker/src/desktop-bridge.ts",
      cwd: "/work",
      node_exists: true,
      bridge_exists: true,
      last_error: null,
    }),
    bridge_request: (p) => {
      const method = String(p.method);
      if (!(method in workerReplies)) throw `unknown method: ${method}`;
      return workerReplies[method];
    },
    // Like the host: the given records, then every stored cloud run of the operator and
    // candidate asked for whose cloud-state.json was written, with the PDFs it lists verified.
    list_runs: (p) => {
      const runs: unknown[] = [...(options.runs ?? [])];
      const prefix = `${dataDir}/cloud-runs/cloud_${String(p.operatorUserId)}_${String(p.candidateUserId)}_`;
      for (const [path, artifact] of artifacts) {
        if (!path.startsWith(prefix) || !path.endsWith("/cloud-state.json")) continue;
        const runDir = path.slice(0, -"/cloud-state.json".length);
        const state = jsonOf(artifact);
        const runId = textOf(state, "run_id");
        if (!runId) continue;
        const listed = (relative: string) => {
          const files = state && typeof state === "object" ? (state as JsonRecord).artifacts : null;
          const entry = Array.isArray(files)
            ? (files as JsonRecord[]).find((f) => f?.path === relative)
            : undefined;
          const stored = artifacts.get(`${runDir}/${relative}`);
          return entry && stored && stored.sha256 === entry.sha256 ? `${runDir}/${relative}` : null;
        };
        const description = jsonOf(artifacts.get(`${runDir}/${JOB_DESCRIPTION}`));
        runs.push({
          run_dir: runDir,
          name: `Cloud application ${runId}`,
          result: jsonOf(artifacts.get(`${runDir}/result.json`)),
          mtime_ms: Date.now(),
          job: description
            ? {
                title: textOf(description, "title"),
                company: textOf(description, "company"),
                location: textOf(description, "location"),
              }
            : null,
          resume_pdf: listed(RESUME_PDF),
          cover_letter_pdf: listed(COVER_LETTER_PDF),
          cloud_run_id: runId,
          cloud_status: textOf(state, "status"),
          cloud_stage: textOf(state, "stage"),
          server_run_id: runId,
        });
      }
      return runs;
    },
    save_cloud_artifact: async (p) => {
      const path = artifactKey(p);
      const bytes = ArrayBuffer.isView(p.bytes)
        ? Array.from(p.bytes as Uint8Array)
        : Array.isArray(p.bytes)
          ? (p.bytes as number[])
          : [];
      if (typeof p.sha256 !== "string" || (await sha256Hex(bytes)) !== p.sha256) {
        throw "Cloud artifact integrity check failed";
      }
      artifacts.set(path, { sha256: p.sha256, bytes });
      return path;
    },
    cloud_artifact_present: (p) => verified(p) !== null,
    read_cloud_step_chunk: (p) => {
      const stored = verified(p);
      if (!stored) throw "Cloud step integrity check failed";
      try {
        return JSON.parse(new TextDecoder().decode(new Uint8Array(stored.bytes)));
      } catch {
        throw "Invalid cloud step file";
      }
    },
    "plugin:app|version": () => options.appVersion ?? "0.1.0",
    "plugin:shell|open": () => null,
    "plugin:process|restart": () => null,
    "plugin:deep-link|get_current": () => options.startLinks ?? null,
    "plugin:updater|check": () => null,
    "plugin:window|start_dragging": () => null,
    "plugin:window|internal_toggle_maximize": () => null,
    "plugin:event|listen": () => 1,
    "plugin:event|unlisten": () => null,
  };
}
