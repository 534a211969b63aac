import { describe, expect, it } from "vitest";
import { accountMode, membershipFromRow, shellMode, type PartnerMembership } from "./accountMode";

const member: PartnerMembership = { memberId: "m1", partnerCompanyId: "p1", role: "recruiter" };

describe("the account mode and its frame", () => {
  it.each<[string, PartnerMembership | null, boolean, boolean | null, string, string]>([
    ["a member with a profile", member, false, true, "operator", "operator"],
    [
      "a member without a profile is an operator, not an orphan",
      member,
      false,
      false,
      "operator",
      "operator",
    ],
    ["a connector user without membership", null, true, false, "operator", "operator"],
    ["a candidate", null, false, true, "direct", "direct"],
    ["no membership, no connector, no profile", null, false, false, "direct", "orphan"],
    ["a failed read keeps the frame of the mode", null, false, null, "direct", "direct"],
    ["a failed read of a connector user", null, true, null, "operator", "operator"],
  ])("%s", (_name, membership, connector, hasProfile, mode, frame) => {
    const decided = accountMode(membership, connector);
    expect(decided).toBe(mode);
    expect(shellMode(decided, hasProfile)).toBe(frame);
  });

  it("signing out of the connector turns an operator without membership back", () => {
    expect(accountMode(null, true)).toBe("operator");
    expect(shellMode(accountMode(null, false), true)).toBe("direct");
    expect(shellMode(accountMode(null, false), false)).toBe("orphan");
  });
});

describe("the membership row", () => {
  it("counts an array by its first row and maps the columns", () => {
    const row = { member_id: "m1", partner_company_id: "p1", role: "partner_admin" };
    expect(membershipFromRow([row, { ...row, member_id: "m2" }])).toEqual({
      memberId: "m1",
      partnerCompanyId: "p1",
      role: "partner_admin",
    });
    expect(membershipFromRow([])).toBeNull();
    expect(membershipFromRow(null)).toBeNull();
  });
});
