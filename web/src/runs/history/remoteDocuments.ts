// A run's documents kept by the backend rather than in its folder: the record, and a short-lived
// signed address of its PDF.
import type { BackendClient } from "../../shell/backendClient";
import { formatBackendError } from "../../shell/formatBackendError";

export interface RemoteDocument {
  signedUrl: string | null;
  loading: boolean;
  error: string | null;
}

export const DOCUMENT_GONE = "This document is no longer available.";
const SIGNED_FOR_SECONDS = 60;

export async function lookUpRemoteDocument(
  client: BackendClient,
  documentId: string,
): Promise<RemoteDocument> {
  try {
    const { data, error } = await client
      .from("candidate_documents")
      .select("id, status, bucket, storage_path")
      .eq("id", documentId)
      .maybeSingle();
    if (error) throw error;
    const record = data as {
      status?: string;
      bucket?: string | null;
      storage_path?: string | null;
    } | null;
    if (!record || record.status === "trashed" || !record.storage_path) {
      return { signedUrl: null, loading: false, error: DOCUMENT_GONE };
    }
    const signed = await client.storage
      .from(record.bucket || "candidate-documents")
      .createSignedUrl(record.storage_path, SIGNED_FOR_SECONDS);
    if (signed.error) throw signed.error;
    return { signedUrl: signed.data.signedUrl, loading: false, error: null };
  } catch (failure) {
    return { signedUrl: null, loading: false, error: formatBackendError(failure) };
  }
}
