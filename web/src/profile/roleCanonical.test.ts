import { describe, expect, it } from "vitest";
import { cleanRoleText, displayLabel, isGenericRole, roleKey } from "./roleCanonical";

describe("role canonical key", () => {
  it.each([
    ["Senior Engineer", "engineer", true],
    ["Senior Data Engineer", "data engineer", false],
    ["Sr Manager", "seniormanager", true],
    ["Credit Risk Manager", "creditrisk manager", false],
    ["QA Analyst", "analyst qualityassurance", false],
    ["Data Center Technician", "datacenter technician", false],
    ["IT General Controls Auditor", "audit control it itgc", false],
    ["Vendor Risk Analysts", "analyst risk thirdparty", false],
    ["Co-op", "intern", true],
    ["Lead / Staff | Principal", "", true],
    ["N/A", "", true],
    ["Unknown", "unknown", true],
    ["Tax Auditor II", "taxaudit", false],
    ["Infosec Consulting", "consultant information security", false],
  ])("%s → %j (generic: %s)", (text, key, generic) => {
    expect(roleKey(text)).toBe(key);
    expect(isGenericRole(text)).toBe(generic);
  });

  it("cleans typed text and shows a stored target's first segment", () => {
    expect(cleanRoleText("  Data //  Analyst | BI  ")).toBe("Data Analyst BI");
    expect(cleanRoleText("x".repeat(100))).toHaveLength(80);
    expect(displayLabel(" / Analyst / BI")).toBe("Analyst");
  });
});
