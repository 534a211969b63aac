import { describe, expect, it } from "vitest";
import {
  isProjectLink,
  normalizeProjects,
  shortLink,
  validateProjects,
  type ProjectEntry,
} from "./projectRules";

const project = (overrides: Partial<ProjectEntry> = {}): ProjectEntry => ({
  id: "p1",
  name: "Harness",
  url: "https://github.com/x/y",
  demo_url: null,
  description: null,
  bullets: [{ id: "b1", text: "Built it" }],
  tech: [],
  start_date: null,
  end_date: null,
  is_ongoing: false,
  sort_order: 0,
  ...overrides,
});

describe("project library rules", () => {
  it.each([
    ["a valid project", {}, null],
    ["no name", { name: "  " }, "A project is missing its name."],
    [
      "a long name",
      { name: "x".repeat(81) },
      `"${"x".repeat(81)}" has a name longer than 80 characters.`,
    ],
    [
      "a repo link with a blank",
      { url: "https://a b" },
      "The repository link for Harness must start with http:// or https:// and contain no spaces.",
    ],
    [
      "a demo link without scheme",
      { demo_url: "demo.site" },
      "The demo link for Harness must start with http:// or https:// and contain no spaces.",
    ],
    [
      "a long description",
      { description: "d".repeat(601) },
      "The description for Harness is over 600 characters.",
    ],
    ["a bad start date", { start_date: "2024-13" }, "Dates for Harness must be YYYY-MM or YYYY."],
    ["start 2024 end 2024", { start_date: "2024", end_date: "2024" }, null],
    ["start 2024-06 end 2024", { start_date: "2024-06", end_date: "2024" }, null],
    [
      "start 2024 end 2023-12",
      { start_date: "2024", end_date: "2023-12" },
      "Harness ends before it starts. Fix the dates or mark it ongoing.",
    ],
    ["ongoing with a bad end", { is_ongoing: true, end_date: "whenever" }, null],
    [
      "only a blank bullet",
      { bullets: [{ id: "b", text: " " }] },
      "Harness needs at least one bullet. Bullets are what the resume rewrites.",
    ],
    [
      "seven bullets",
      { bullets: Array.from({ length: 7 }, (_, i) => ({ id: `b${i}`, text: "x" })) },
      "Harness holds at most 6 bullets.",
    ],
    [
      "a long bullet",
      { bullets: [{ id: "b", text: "x".repeat(301) }] },
      "A bullet for Harness is over 300 characters.",
    ],
    [
      "a bullet without id",
      { bullets: [{ id: "", text: "x" }] },
      "A bullet in Harness is missing its id.",
    ],
    [
      "React, react and REACT count once",
      { tech: ["React", "react", "REACT", ...Array.from({ length: 14 }, (_, i) => `t${i}`)] },
      null,
    ],
    [
      "sixteen technologies",
      { tech: Array.from({ length: 16 }, (_, i) => `t${i}`) },
      "Harness lists more than 15 technologies.",
    ],
    [
      "a long technology",
      { tech: ["t".repeat(41)] },
      "A technology on Harness is over 40 characters.",
    ],
  ])("%s", (_name, overrides, message) => {
    expect(validateProjects([project(overrides)])).toBe(message);
  });

  it("checks the library size first, then ids across projects", () => {
    const many = Array.from({ length: 26 }, (_, i) => project({ id: `p${i}`, name: "" }));
    expect(validateProjects(many)).toBe(
      "A library holds at most 25 projects. Remove one to add another.",
    );
    expect(validateProjects([project(), project({ id: " p1 " })])).toBe(
      "Two projects share the id p1.",
    );
  });

  it("normalises what is saved", () => {
    const [saved] = normalizeProjects([
      project({
        id: " p1 ",
        name: " Harness ",
        url: " ",
        is_ongoing: true,
        end_date: "2020",
        bullets: [
          { id: " b1 ", text: " one " },
          { id: "b2", text: "" },
        ],
        tech: ["Go", "go", " "],
        sort_order: 9,
      }),
    ]);
    expect(saved).toEqual({
      id: "p1",
      name: "Harness",
      url: null,
      demo_url: null,
      description: null,
      bullets: [{ id: "b1", text: "one" }],
      tech: ["Go"],
      start_date: null,
      end_date: null,
      is_ongoing: true,
      sort_order: 0,
    });
  });

  it("opens only plain http(s) links and shortens them", () => {
    expect(isProjectLink("HTTPS://github.com/x")).toBe(true);
    expect(isProjectLink("https://a b")).toBe(false);
    expect(isProjectLink(`https://${"a".repeat(293)}`)).toBe(false);
    expect(isProjectLink("javascript:alert(1)")).toBe(false);
    expect(shortLink("https://www.example.com/path/")).toBe("example.com/path");
  });
});
