import { describe, expect, it } from "vitest";
import {
  cleanRoleText,
  displayLabel,
  isGenericRole,
  REWRITES,
  rewriteOnce,
  roleKey,
} from "./roleCanonical";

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
    ["ITGC", "control it itgc", false],
    ["ITGC Analyst ITGC", "analyst control it itgc", false],
    ["Data Center Data Centre", "datacenter", false],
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

describe("role rewrites", () => {
  // One phrase per rewrite, in the rewrites' order: each rule is run again and again on its own
  // output, which must end and grow only by what one pass adds.
  const phrases = [
    "data centers",
    "data entry",
    "cyber security",
    "info sec",
    "governance risk and compliance",
    "itgc",
    "it general controls",
    "tprm",
    "third party",
    "supplier risk",
    "qa",
    "quality audit",
    "credit risks",
    "cost controls",
    "tax auditing",
    "co op",
    "sr manager",
  ];

  it("has one phrase for each rewrite", () => {
    expect(phrases).toHaveLength(REWRITES.length);
  });

  it.each(REWRITES.map((rule, i) => [phrases[i], rule] as const))(
    "%s: each pass rewrites once and ends",
    (phrase, rule) => {
      const padded = ` ${phrase} `;
      const once = rewriteOnce(padded, rule);
      expect(once).not.toBe(padded);
      let text = once;
      for (let pass = 0; pass < 5; pass += 1) {
        const next = rewriteOnce(text, rule);
        expect(next.length).toBeLessThanOrEqual(text.length + once.length);
        text = next;
      }
      expect(rewriteOnce(` ${phrase} ${phrase} `, rule)).toBe(`${once}${once.slice(1)}`);
    },
  );
});
