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
    list_runs: () => options.runs ?? [],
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
