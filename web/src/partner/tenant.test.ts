import { describe, expect, it } from "vitest";
import { partnerLogoPath } from "./partnerBrand";
import { connectorConfigured } from "./tovrenClient";
import { candidateCountText, connectorKind, roleLabel } from "./tenant";

const BUILT_IN = "built-in-partner";
const membership = (partnerCompanyId: string, role = "recruiter") => ({
  memberId: "m-1",
  partnerCompanyId,
  role,
});

describe("connectorKind", () => {
  const base = { membership: null, loaded: true, accountKnown: true, tovrenConnected: false };
  it.each([
    [
      "built-in membership, connector signed out",
      { membership: membership(BUILT_IN) },
      { kind: "tovren" },
    ],
    [
      "another partner's admin",
      { membership: membership("p-2", "partner_admin") },
      { kind: "tenant", partnerCompanyId: "p-2", role: "partner_admin" },
    ],
    ["still loading", { loaded: false, accountKnown: false }, { kind: "pending" }],
    ["reads failed", { accountKnown: false }, { kind: "unknown" }],
    ["no membership, connector signed in", { tovrenConnected: true }, { kind: "tovren" }],
    ["no membership, connector signed out", {}, { kind: "none" }],
  ])("%s", (_what, over, expected) => {
    expect(connectorKind({ ...base, ...over }, BUILT_IN)).toEqual(expected);
  });

  it("never treats a membership as built-in when no built-in partner is set", () => {
    expect(connectorKind({ ...base, membership: membership("") }, "").kind).toBe("tenant");
  });
});

describe("partnerLogoPath", () => {
  const backend = "https://api.example.com/";
  const folder = "https://api.example.com/storage/v1/object/public/partner-logos/p-1/";
  it.each([
    ["a file in the company's folder", `${folder}logo.svg`, backend, "p-1/logo.svg"],
    ["a query appended", `${folder}logo.svg?x=1`, backend, null],
    ["a fragment", `${folder}logo.svg#a`, backend, null],
    ["a sub-folder", `${folder}old/logo.svg`, backend, null],
    ["a climb out", `${folder}../p-2/logo.svg`, backend, null],
    ["another company's folder", `${folder.replace("p-1", "p-2")}logo.svg`, backend, null],
    [
      "a backend without https",
      `${folder.replace("https", "http")}logo.svg`,
      "http://api.example.com",
      null,
    ],
    ["no logo", null, backend, null],
  ])("%s", (_what, url, backendUrl, expected) => {
    expect(partnerLogoPath(url, "p-1", backendUrl)).toBe(expected);
  });
});

describe("connector configuration", () => {
  const key = "sb_publishable_testkit_partner_anon_key_000000";
  it.each([
    ["hosted address and key", "https://abcdefghij0123456789.supabase.co", key, true],
    ["local stand-in", "http://127.0.0.1:4010", key, true],
    ["key without address", "", key, false],
    ["address without key", "https://abcdefghij0123456789.supabase.co", "", false],
    ["plain http elsewhere", "http://partner.example.com", key, false],
    ["a path after the origin", "https://partner.example.com/api", key, false],
    ["not an address", "partner", key, false],
    ["a key with blanks", "https://partner.example.com", "not a key at all, really", false],
  ])("%s", (_what, address, anonKey, expected) => {
    expect(connectorConfigured(address, anonKey)).toBe(expected);
  });
});

describe("texts", () => {
  it("counts candidates and names roles", () => {
    expect([0, 1, 2].map(candidateCountText)).toEqual([
      "0 candidates",
      "1 candidate",
      "2 candidates",
    ]);
    expect([roleLabel("partner_admin"), roleLabel("recruiter"), roleLabel("owner")]).toEqual([
      "Partner admin",
      "Recruiter",
      "Recruiter",
    ]);
  });
});
