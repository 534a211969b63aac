import type { CandidateScope } from "../partner/candidateScope";
import type { BackendClient } from "../shell/backendClient";
import { PROFILE_COLUMN_LIST, withProfileDefaults, type CandidateProfileRow } from "./profileRow";

/** The scope's profile row with defaults applied; a candidate without a row gets the defaults. */
export async function readProfileRow(
  client: BackendClient,
  scope: CandidateScope,
): Promise<CandidateProfileRow> {
  const { data, error } = await client
    .from("candidate_profiles")
    .select(PROFILE_COLUMN_LIST)
    .eq("user_id", scope.userId)
    .maybeSingle();
  if (error) throw error;
  return withProfileDefaults(data as Record<string, unknown> | null, scope.userId);
}
