// The tokens for one series of cloud requests: the operator's backend token and, for requests
// that start or continue work, the candidate's partner platform token when it needs one.
import { backendClient, type BackendClient } from "../../shell/backendClient";
import { candidatePartner, isBuiltInTenant } from "../../partner/tenant";
import { staffingClient, staffingConnectionFor } from "../../partner/staffing";
import { tovrenClient } from "../../partner/tovrenClient";
import { dispatchSession, partnerDispatchSession } from "../../engine/dispatchSession";
import { freshSession } from "../../engine/freshSession";

export interface CloudCredentials {
  token: string;
  connectorToken: string | null;
}

export const SIGN_IN_BEFORE_CLOUD = "Sign in again before connecting the cloud worker.";
export const TENANT_UNKNOWN = "Could not verify the candidate’s tenant.";
export const CANDIDATE_UNVERIFIED = "Could not verify candidate access.";

export async function cloudCredentials(
  operator: string,
  candidate: string,
  withConnector: boolean,
  client: BackendClient = backendClient,
): Promise<CloudCredentials> {
  let token: string | null = null;
  let user: string | null = null;
  if (withConnector) {
    const session = await dispatchSession(client.auth);
    token = session?.access_token ?? null;
    user = session?.user.id ?? null;
  } else {
    const fresh = await freshSession(client.auth, 120);
    token = fresh?.session.access_token ?? null;
    user = fresh?.session.user?.id ?? null;
  }
  if (!token || user !== operator) throw new Error(SIGN_IN_BEFORE_CLOUD);
  if (!withConnector) return { token, connectorToken: null };

  const partner = await candidatePartner(client, candidate);
  if (partner.kind === "unknown") throw new Error(TENANT_UNKNOWN);
  const { data, error } = await client
    .from("candidate_profiles")
    .select("partner_external_id")
    .eq("user_id", candidate)
    .maybeSingle();
  if (error || !data) throw new Error(CANDIDATE_UNVERIFIED);
  const externalId = (data as { partner_external_id?: unknown }).partner_external_id;
  if (typeof externalId !== "string" || externalId.trim() === "" || partner.kind !== "partner") {
    return { token, connectorToken: null };
  }
  let partnerClient: BackendClient | null = null;
  let prefix = "[tovren]";
  if (isBuiltInTenant(partner)) partnerClient = tovrenClient;
  else {
    const connection = await staffingConnectionFor(partner.partnerCompanyId, client).catch(
      () => null,
    );
    if (connection) {
      partnerClient = staffingClient(connection);
      prefix = `[staffing ${partner.partnerCompanyId}]`;
    }
  }
  if (!partnerClient) return { token, connectorToken: null };
  const partnerSession = await partnerDispatchSession(prefix)(partnerClient.auth);
  return { token, connectorToken: partnerSession?.access_token ?? null };
}
