// Pages of a run manifest: their checks, the merge of their artifact lists and revisions, and
// the merged manifest as it is stored in the run's folder ("cloud-state.json").
import { sha256Hex } from "./sha256";

export interface ManifestArtifact {
  path: string;
  sha256: string;
  size: number;
}

export interface ManifestSteps {
  next_after?: string | null;
  first_sequence?: number;
  last_sequence?: number;
  legacy_numbering?: boolean;
  needs_repair?: boolean;
  [key: string]: unknown;
}

export interface CloudManifest {
  schema: number;
  owner: string;
  candidate_user_id: string;
  batch_id: string;
  run_id: string;
  revision: unknown;
  artifacts: ManifestArtifact[];
  screenshots?: { next_after?: string | null };
  steps?: ManifestSteps;
  stage?: unknown;
  status?: unknown;
  [key: string]: unknown;
}

export interface RunIdentity {
  operator: string;
  candidate: string;
  batch: string;
  run: string;
}

export const IDENTITY_MISMATCH = "Cloud artifact identity did not match this candidate";
export const INVALID_MANIFEST = "Cloud artifact manifest is invalid";

export function checkManifestPage(page: unknown, id: RunIdentity): CloudManifest {
  const m = page as CloudManifest | null;
  if (
    !m ||
    typeof m !== "object" ||
    m.schema !== 1 ||
    m.owner !== id.operator ||
    m.candidate_user_id !== id.candidate ||
    m.batch_id !== id.batch ||
    m.run_id !== id.run
  ) {
    throw new Error(IDENTITY_MISMATCH);
  }
  if (!Array.isArray(m.artifacts)) throw new Error(INVALID_MANIFEST);
  return m;
}

/** Later entries of a path replace earlier ones in place; new paths are appended. */
export function mergeArtifacts(pages: readonly CloudManifest[]): ManifestArtifact[] {
  const merged = new Map<string, ManifestArtifact>();
  for (const page of pages)
    for (const artifact of page.artifacts) merged.set(artifact.path, artifact);
  return [...merged.values()];
}

export async function mergedRevision(pages: readonly CloudManifest[]): Promise<unknown> {
  if (pages.length === 1) return pages[0]!.revision;
  return sha256Hex(JSON.stringify(pages.map((page) => page.revision)));
}

/** The first page with the merged list and revision, every other key as the server sent it. */
export function mergedManifest(
  first: CloudManifest,
  artifacts: ManifestArtifact[],
  revision: unknown,
): CloudManifest {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(first)) {
    out[key] = key === "artifacts" ? artifacts : key === "revision" ? revision : value;
  }
  return out as CloudManifest;
}

export const encodeCloudState = (manifest: CloudManifest): Uint8Array =>
  new TextEncoder().encode(`${JSON.stringify(manifest, null, 2)}\n`);
