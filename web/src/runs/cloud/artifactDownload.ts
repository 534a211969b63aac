// Downloads one artifact of a cloud run: its own time limit, no redirects, the body read as a
// stream and counted, so nothing larger than the manifest says is ever held.
import { cloudFetchFailure } from "./cloudRequest";
import type { ManifestArtifact } from "./cloudManifest";
import { sha256Hex } from "./sha256";

export const MAX_ARTIFACT_BYTES = 16_777_216;
export const ARTIFACT_TIMEOUT_MS = 30_000;

export const SIZE_INVALID = "Cloud artifact size is invalid";
export const ARTIFACT_CHANGED = "Artifact changed; refresh to sync the latest version";
export const DOWNLOAD_FAILED = "Cloud artifact download failed";
export const MISSING_BODY = "Missing cloud artifact body";
export const TOO_LARGE = "Cloud artifact download exceeds its manifest";
export const INCOMPLETE = "Incomplete cloud artifact download";
export const INTEGRITY_FAILED = "Cloud artifact integrity check failed";

export function checkArtifactSize(artifact: ManifestArtifact): void {
  const { size } = artifact;
  if (
    typeof size !== "number" ||
    !Number.isInteger(size) ||
    size < 0 ||
    size > MAX_ARTIFACT_BYTES
  ) {
    throw new Error(SIZE_INVALID);
  }
}

export async function downloadArtifact(
  origin: string,
  token: string,
  batch: string,
  run: string,
  artifact: ManifestArtifact,
): Promise<Uint8Array> {
  checkArtifactSize(artifact);
  const url =
    `${origin}/v1/batches/${encodeURIComponent(batch)}/runs/${encodeURIComponent(run)}/artifacts` +
    `?path=${encodeURIComponent(artifact.path)}&sha256=${encodeURIComponent(artifact.sha256)}`;
  const signal = AbortSignal.timeout(ARTIFACT_TIMEOUT_MS);
  let response: Response;
  try {
    response = await fetch(url, {
      headers: { Authorization: `Bearer ${token}` },
      redirect: "error",
      signal,
    });
  } catch (failure) {
    throw cloudFetchFailure(failure);
  }
  if (!response.ok) {
    void response.body?.cancel().catch(() => undefined);
    throw new Error(response.status === 409 ? ARTIFACT_CHANGED : DOWNLOAD_FAILED);
  }
  if (!response.body) throw new Error(MISSING_BODY);
  const limit = Math.min(artifact.size, MAX_ARTIFACT_BYTES);
  const bytes = new Uint8Array(artifact.size);
  let count = 0;
  const reader = response.body.getReader();
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (count + value.length > limit) {
        await reader.cancel().catch(() => undefined);
        throw new Error(TOO_LARGE);
      }
      bytes.set(value, count);
      count += value.length;
    }
  } catch (failure) {
    if (failure instanceof Error && failure.message === TOO_LARGE) throw failure;
    throw cloudFetchFailure(failure);
  }
  if (count !== artifact.size) throw new Error(INCOMPLETE);
  if ((await sha256Hex(bytes)) !== artifact.sha256) throw new Error(INTEGRITY_FAILED);
  return bytes;
}
