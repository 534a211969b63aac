// Whether the candidate's application inbox is connected, as the board's fences need it. Any
// failure reads as no inbox.

import { backendClient, type BackendClient } from "../shell/backendClient";
import { tables } from "../shell/hostedBackend";

const STATUSES = new Set(["none", "pending", "active", "expired", "revoked"]);

export async function readInboxStatus(
  candidate: string,
  client: BackendClient = backendClient,
): Promise<string> {
  try {
    const { data, error } = await client
      .from(tables.candidateMailboxes)
      .select("status")
      .eq("candidate_user_id", candidate)
      .limit(1)
      .maybeSingle();
    const status = (data as { status?: unknown } | null)?.status;
    return !error && typeof status === "string" && STATUSES.has(status) ? status : "none";
  } catch {
    return "none";
  }
}
