// The runtime facts a run's start report carries: program and worker versions, platform,
// processor and release channel.

import { readAppVersion } from "../../shell/appVersion";
import { withTimeout } from "../../partner/preStartCheck";
import { workerHealth } from "../../engine/nativeBridge";

export interface RuntimeInfo {
  appVersion?: string;
  workerVersion?: string;
  platform: "windows" | "macos" | "linux" | "unknown";
  arch?: "arm64" | "x86_64";
  releaseChannel: "stable";
}

/**
 * How long the start report waits for the worker's health answer. A worker that hangs must not
 * hold a run's telemetry back; the report then goes out without the worker's version.
 */
export const WORKER_HEALTH_WAIT_MS = 3_000;

export function platformOf(userAgent: string): RuntimeInfo["platform"] {
  const ua = userAgent.toLowerCase();
  if (ua.includes("windows")) return "windows";
  if (ua.includes("macintosh") || ua.includes("mac os")) return "macos";
  if (ua.includes("linux")) return "linux";
  return "unknown";
}

export function archOf(userAgent: string): RuntimeInfo["arch"] {
  const ua = userAgent.toLowerCase();
  if (ua.includes("arm64") || ua.includes("aarch64")) return "arm64";
  if (["x86_64", "x64", "win64", "amd64"].some((word) => ua.includes(word))) return "x86_64";
  return undefined;
}

export interface RuntimeInfoSources {
  appVersion: () => Promise<string>;
  workerHealth: () => Promise<{ version?: unknown }>;
  userAgent: () => string;
  healthWaitMs?: number;
}

const textOrUndefined = (value: unknown) => (typeof value === "string" ? value : undefined);

export async function readRuntimeInfo(sources: RuntimeInfoSources): Promise<RuntimeInfo> {
  const [app, health] = await Promise.all([
    sources.appVersion().catch(() => undefined),
    withTimeout(
      sources.workerHealth().catch(() => undefined),
      sources.healthWaitMs ?? WORKER_HEALTH_WAIT_MS,
    ),
  ]);
  const userAgent = sources.userAgent();
  return {
    appVersion: textOrUndefined(app),
    workerVersion: health.timedOut ? undefined : textOrUndefined(health.value?.version),
    platform: platformOf(userAgent),
    arch: archOf(userAgent),
    releaseChannel: "stable",
  };
}

/**
 * The facts, read once and shared by every run. A read that could not get the worker's version
 * is not kept, so a later run asks the worker again.
 */
export function createRuntimeInfo(sources: RuntimeInfoSources): () => Promise<RuntimeInfo> {
  let cached: Promise<RuntimeInfo> | null = null;
  return () => {
    if (!cached) {
      const reading = readRuntimeInfo(sources);
      cached = reading;
      reading.then(
        (info) => {
          if (info.workerVersion === undefined && cached === reading) cached = null;
        },
        () => {
          if (cached === reading) cached = null;
        },
      );
    }
    return cached;
  };
}

export const runtimeInfo = createRuntimeInfo({
  appVersion: readAppVersion,
  workerHealth,
  userAgent: () => globalThis.navigator?.userAgent ?? "",
});
