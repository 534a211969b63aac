import { describe, expect, it } from "vitest";
import {
  applyPartnerAccent,
  clearPartnerAccent,
  PARTNER_ACCENT_PROPERTIES,
  partnerAccentVariables,
} from "./partnerAccent";

describe("partnerAccentVariables", () => {
  it("darkens a bright yellow until it reads on white and keeps it for the dark theme", () => {
    expect(partnerAccentVariables("#FFCC00")).toEqual({
      "--partner-accent": "#8c7000",
      "--partner-accent-hover": "#775f00",
      "--partner-accent-fill": "#ffcc00",
      "--partner-accent-surface": "#fffae6",
      "--partner-accent-border": "#fff0b3",
      "--partner-accent-ring": "rgba(255, 204, 0, 0.3)",
      "--partner-accent-dark": "#ffcc00",
      "--partner-accent-hover-dark": "#ffd426",
      "--partner-accent-surface-dark": "#2a2f2e",
      "--partner-accent-border-dark": "#595224",
      "--partner-accent-ring-dark": "rgba(255, 204, 0, 0.35)",
    });
  });

  it("lightens a dark teal for the dark theme only", () => {
    const teal = partnerAccentVariables("#097566")!;
    expect(teal["--partner-accent"]).toBe("#097566");
    expect(teal["--partner-accent-hover"]).toBe("#086357");
    expect(teal["--partner-accent-dark"]).toBe("#47988c");
    expect(teal["--partner-accent-ring-dark"]).toBe("rgba(71, 152, 140, 0.35)");
  });

  it("greys white down to a readable text and keeps white surfaces", () => {
    const white = partnerAccentVariables("#ffffff")!;
    expect(white["--partner-accent"]).toBe("#737373");
    expect(white["--partner-accent-surface"]).toBe("#ffffff");
    expect(white["--partner-accent-border"]).toBe("#ffffff");
  });

  it.each(["teal", "#fff", "#12345g", "", null, 0x097566])("refuses %j", (accent) => {
    expect(partnerAccentVariables(accent)).toBeNull();
  });
});

describe("applyPartnerAccent", () => {
  it("replaces an earlier accent, clears on an invalid one and on clear", () => {
    const element = document.createElement("div");
    applyPartnerAccent(element, "#ffcc00");
    expect(element.style.getPropertyValue("--partner-accent")).toBe("#8c7000");
    applyPartnerAccent(element, "#097566");
    expect(element.style.getPropertyValue("--partner-accent")).toBe("#097566");
    applyPartnerAccent(element, "teal");
    for (const property of PARTNER_ACCENT_PROPERTIES) {
      expect(element.style.getPropertyValue(property)).toBe("");
    }
    applyPartnerAccent(element, "#097566");
    clearPartnerAccent(element);
    expect(element.getAttribute("style") ?? "").toBe("");
  });
});
