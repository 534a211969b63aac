// Which kind of user is signed in. A partner membership or a signed-in built-in connector
// makes an operator, who works for the candidates of a book; everyone else works on their own
// data, or, with no candidate profile at all, sees the screen for an account with nothing set up.

export type AccountMode = "operator" | "direct" | "orphan";
export type ShellMode = AccountMode;

export type PartnerRole = "partner_admin" | "recruiter" | (string & {});

export interface PartnerMembership {
  memberId: string;
  partnerCompanyId: string;
  role: PartnerRole;
}

export function accountMode(
  membership: PartnerMembership | null,
  connectorSignedIn: boolean,
): "operator" | "direct" {
  return membership || connectorSignedIn ? "operator" : "direct";
}

/** The frame to draw; hasProfile null (a failed read) keeps the frame of the mode. */
export function shellMode(mode: AccountMode, hasProfile: boolean | null): ShellMode {
  if (mode === "operator") return "operator";
  return hasProfile === false ? "orphan" : "direct";
}

/** The membership in the procedure's row, or null when it has none (an array counts by its first row). */
export function membershipFromRow(answer: unknown): PartnerMembership | null {
  const row = Array.isArray(answer) ? answer[0] : answer;
  if (typeof row !== "object" || row === null) return null;
  const { member_id, partner_company_id, role } = row as Record<string, unknown>;
  if (typeof member_id !== "string" || typeof partner_company_id !== "string") return null;
  return { memberId: member_id, partnerCompanyId: partner_company_id, role: String(role ?? "") };
}
