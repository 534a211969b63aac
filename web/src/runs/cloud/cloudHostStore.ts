// The host's store of verified cloud-run files, reached through the page's command call.
// Rejections are reworded into messages that tell the user what to do.
import { hostErrorText, invoke } from "../../host/host";

export interface CloudArtifactRef {
  operatorUserId: string;
  candidateUserId: string;
  clientRunId: string;
  relativePath: string;
  sha256: string;
}

const RULES: Array<[RegExp, string]> = [
  [
    /command.*(not found|unknown)|unknown.*command/,
    "This app needs the cloud file sync update. Update and restart PelBrook, then retry file sync.",
  ],
  [
    /integrity check failed/,
    "The device rejected a cloud file's integrity check. Retry file sync to download a verified copy.",
  ],
  [
    /permission denied|access is denied|operation not permitted/,
    "PelBrook cannot write cloud files on this device. Check access to its application data folder, then retry file sync.",
  ],
  [
    /no space left|disk full/,
    "There is not enough space to save cloud files. Free disk space, then retry file sync.",
  ],
];
const OTHER =
  "Could not save or verify cloud files on this device. Restart PelBrook and retry file sync.";

export function hostStoreMessage(failure: unknown): string {
  const text = hostErrorText(failure).toLowerCase();
  return RULES.find(([pattern]) => pattern.test(text))?.[1] ?? OTHER;
}

async function reworded<T>(call: Promise<T>): Promise<T> {
  try {
    return await call;
  } catch (failure) {
    throw new Error(hostStoreMessage(failure));
  }
}

export const cloudArtifactPresent = (ref: CloudArtifactRef): Promise<boolean> =>
  reworded(invoke<boolean>("cloud_artifact_present", { ...ref }));

/** Stores the bytes; answers the stored file's full path. */
export const saveCloudArtifact = (ref: CloudArtifactRef, bytes: Uint8Array): Promise<string> =>
  reworded(invoke<string>("save_cloud_artifact", { ...ref, bytes }));

/** A stored step chunk, parsed and checked by the host against its digest. */
export const readCloudStepChunk = (ref: CloudArtifactRef): Promise<unknown> =>
  invoke<unknown>("read_cloud_step_chunk", { ...ref });
