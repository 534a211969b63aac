// What a cloud run's saved files are, by their relative paths, and how its step events read.
import type { CloudAssetState } from "../cloud/cloudAssetState";

export const RESUME_PATH = "resume-tailoring/tailored-resume.pdf";
export const LETTER_PATH = "cover-letter-tailoring/cover-letter.pdf";
export const DIAGNOSTICS_PATH = "failure-diagnostics.json";
export const FINAL_SCREENSHOT = "screenshots/failure-final.png";
const SCREENSHOT = /^screenshots\/[0-9]{3,9}_[A-Za-z0-9_-]{0,240}\.png$/;
const STEP_CHUNK = /^cloud-steps\/[0-9]{10}\.json$/;

export interface SavedScreenshot {
  relativePath: string;
  path: string;
  label: string;
}

export interface SavedChunk {
  relativePath: string;
  path: string;
  hash: string;
}

export interface SavedCloudFiles {
  resume: string | null;
  letter: string | null;
  diagnostics: string | null;
  screenshots: SavedScreenshot[];
  /** Newest first. */
  chunks: SavedChunk[];
}

export function screenshotLabel(relativePath: string): string {
  if (relativePath === FINAL_SCREENSHOT) return "Final failure screenshot";
  return relativePath
    .replace(/^screenshots\//, "")
    .replace(/\.png$/, "")
    .replace(/_/g, " ");
}

export function savedCloudFiles(state: CloudAssetState | null): SavedCloudFiles {
  const files = state?.files ?? {};
  const screenshots: SavedScreenshot[] = [];
  const chunks: SavedChunk[] = [];
  for (const [relativePath, file] of Object.entries(files)) {
    if (relativePath === FINAL_SCREENSHOT || SCREENSHOT.test(relativePath)) {
      screenshots.push({ relativePath, path: file.path, label: screenshotLabel(relativePath) });
    } else if (STEP_CHUNK.test(relativePath))
      chunks.push({ relativePath, path: file.path, hash: file.hash });
  }
  chunks.sort((a, b) =>
    a.relativePath < b.relativePath ? 1 : a.relativePath > b.relativePath ? -1 : 0,
  );
  return {
    resume: files[RESUME_PATH]?.path ?? null,
    letter: files[LETTER_PATH]?.path ?? null,
    diagnostics: files[DIAGNOSTICS_PATH]?.path ?? null,
    screenshots,
    chunks,
  };
}

const EVENT_LABELS: Record<string, string> = {
  cloud_job_reserved: "Role reserved",
  cloud_lease_started: "Authorization verified",
  cloud_lease_lost: "Stopping application",
  cloud_claim_settled: "Outcome saved",
  cloud_claim_sync_pending: "Outcome sync needs review",
  cloud_staffing_authorized: "Staffing access verified",
  cloud_staffing_synced: "Staffing history saved",
  cloud_staffing_sync_pending: "Staffing sync needs review",
};

export const stepEventLabel = (event: string): string =>
  EVENT_LABELS[event] ?? event.replace(/_/g, " ");

export type AssetStatus = "syncing" | "error" | "saved" | "previous" | "waiting";

export const ASSET_STATUS_TEXT: Record<AssetStatus, string> = {
  syncing: "Syncing cloud files…",
  error: "Files need sync",
  saved: "Progress and available files saved on this device",
  previous: "Previous copy saved on this device",
  waiting: "Waiting for cloud files",
};

export function assetStatus(
  syncing: boolean,
  error: string | null,
  hasState: boolean,
  connected: boolean,
): AssetStatus {
  if (syncing) return "syncing";
  if (error) return "error";
  if (hasState) return connected ? "saved" : "previous";
  return "waiting";
}
