// What the front end knows about the partner company an operator works for, and which kind of
// connector the recruiter page offers. Reads never fail: they fall back to "nothing known".

import type { BackendClient } from "../shell/backendClient";
import { buildSettings } from "../shell/buildSettings";
import { tables } from "../shell/hostedBackend";
import type { AccountContextValue } from "./AccountContext";
import type { PartnerRole } from "./accountMode";

export interface TenantInfo {
  id: string;
  slug: string | null;
  name: string | null;
}

export type CandidatePartner =
  { kind: "partner"; partnerCompanyId: string } | { kind: "none" } | { kind: "unknown" };

export type ConnectorKind =
  | { kind: "tovren" }
  | { kind: "tenant"; partnerCompanyId: string; role: PartnerRole }
  | { kind: "none" }
  | { kind: "unknown" }
  | { kind: "pending" };

export function isBuiltInPartner(
  partnerCompanyId: string,
  builtIn: string = buildSettings.builtInPartnerId,
): boolean {
  return builtIn !== "" && partnerCompanyId === builtIn;
}

export function roleLabel(role: PartnerRole): string {
  return role === "partner_admin" ? "Partner admin" : "Recruiter";
}

export function candidateCountText(n: number): string {
  return `${n} ${n === 1 ? "candidate" : "candidates"}`;
}

const textOrNull = (value: unknown): string | null => (typeof value === "string" ? value : null);

export async function readTenant(
  client: BackendClient,
  partnerCompanyId: string,
): Promise<TenantInfo | null> {
  try {
    const { data, error } = await client
      .from(tables.partnerCompanies)
      .select("id, slug, name")
      .eq("id", partnerCompanyId)
      .maybeSingle();
    if (error) {
      console.warn("[tenant] partner read failed:", error.message);
      return null;
    }
    if (!data || typeof data.id !== "string") return null;
    return { id: data.id, slug: textOrNull(data.slug), name: textOrNull(data.name) };
  } catch (error) {
    console.warn("[tenant] partner read threw:", error);
    return null;
  }
}

export async function candidatePartner(
  client: BackendClient,
  candidateUserId: string,
): Promise<CandidatePartner> {
  try {
    const { data, error } = await client
      .from(tables.candidateProfiles)
      .select("partner_company_id")
      .eq("user_id", candidateUserId)
      .maybeSingle();
    if (error) {
      console.warn("[tenant] candidate partner read failed:", error.message);
      return { kind: "unknown" };
    }
    if (!data) return { kind: "unknown" };
    const id = data.partner_company_id;
    return typeof id === "string" && id !== ""
      ? { kind: "partner", partnerCompanyId: id }
      : { kind: "none" };
  } catch (error) {
    console.warn("[tenant] candidate partner read threw:", error);
    return { kind: "unknown" };
  }
}

export function isBuiltInTenant(partner: CandidatePartner, builtIn?: string): boolean {
  return partner.kind === "partner" && isBuiltInPartner(partner.partnerCompanyId, builtIn);
}

export function connectorKind(
  context: Pick<AccountContextValue, "membership" | "loaded" | "accountKnown" | "tovrenConnected">,
  builtIn?: string,
): ConnectorKind {
  const { membership } = context;
  if (membership) {
    return isBuiltInPartner(membership.partnerCompanyId, builtIn)
      ? { kind: "tovren" }
      : { kind: "tenant", partnerCompanyId: membership.partnerCompanyId, role: membership.role };
  }
  if (!context.loaded) return { kind: "pending" };
  if (!context.accountKnown) return { kind: "unknown" };
  return context.tovrenConnected ? { kind: "tovren" } : { kind: "none" };
}
