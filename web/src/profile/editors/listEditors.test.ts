import { describe, expect, it } from "vitest";
import {
  savedEducation,
  savedRoles,
  savedSkillGroups,
  skillsSaveFields,
  validateEducation,
  validateRoles,
  validateSkillGroups,
} from "./listEditorRules";
import type { WorkExperienceEntry } from "../profileRow";
import { EXACT_KEYS, groupSkills } from "./skillsTaxonomy";
import { moveItem } from "../profileLists";

const role = (overrides: Partial<WorkExperienceEntry> = {}): WorkExperienceEntry => ({
  id: "role-1",
  company: "Acme",
  title: "Analyst",
  location: null,
  start_date: "2020-01",
  end_date: "2021",
  is_current: false,
  bullets: [],
  sort_order: 0,
  ...overrides,
});

describe("experience", () => {
  it.each([
    [{ company: " " }, '"Analyst" is missing its company.'],
    [{ company: "", title: "" }, '"A role" is missing its company.'],
    [{ title: "" }, "The role at Acme is missing its title."],
    [{ start_date: "2021-13" }, "Dates for Acme must be YYYY-MM or YYYY."],
    [{ end_date: null }, "Acme needs an end date, or mark it as current."],
    [{ end_date: null, is_current: true }, null],
  ])("%j: %s", (overrides, message) => {
    expect(validateRoles([role(overrides)])).toBe(message);
  });

  it("keeps each role's id, logo and other members, drops empty bullets and renumbers", () => {
    const roles = [
      role({
        id: "a",
        logo_url: "https://logo/a.png",
        bullets: [
          { id: "a-1", text: "kept " },
          { id: "a-2", text: "  " },
        ],
      }),
      role({ id: "b", is_current: true, end_date: "2022", extra: "stays" }),
      role({ id: "c" }),
    ];
    const saved = savedRoles(moveItem(roles, 2, 0));
    expect(saved.map((r) => [r.id, r.sort_order])).toEqual([
      ["c", 0],
      ["a", 1],
      ["b", 2],
    ]);
    expect(saved[1]).toMatchObject({
      logo_url: "https://logo/a.png",
      bullets: [{ id: "a-1", text: "kept " }],
    });
    expect(saved[2]).toMatchObject({ end_date: null, is_current: true, extra: "stays" });
  });
});

describe("education and skills", () => {
  it("checks institutions and dates, and trims what it saves", () => {
    expect(validateEducation([{ id: "e", institution: " " }])).toBe(
      "An entry is missing its institution.",
    );
    expect(validateEducation([{ id: "e", institution: "UT", end_date: "2019-00" }])).toBe(
      "Dates for UT must be YYYY-MM or YYYY. A bare year stays a bare year on the resume.",
    );
    const [saved] = savedEducation([
      { id: "e", institution: " UT ", gpa: " ", description: "kept", sort_order: 5 },
    ]);
    expect(saved).toMatchObject({
      id: "e",
      institution: "UT",
      gpa: null,
      description: "kept",
      sort_order: 0,
    });
  });

  it("refuses unnamed and same-named categories and drops empty ones", () => {
    expect(validateSkillGroups([{ label: " ", items: [] }])).toBe(
      "A category is missing its name.",
    );
    expect(
      validateSkillGroups([
        { label: "Tools", items: [] },
        { label: " tools", items: [] },
      ]),
    ).toBe('Two categories are both named "tools".');
    expect(
      savedSkillGroups([
        { label: " A ", items: ["x"] },
        { label: "B", items: [] },
      ]),
    ).toEqual([{ label: "A", items: ["x"] }]);
  });

  it("proposes a grouping in display order", () => {
    expect(EXACT_KEYS.size).toBe(182);
    expect(
      groupSkills([
        "Figma",
        "Excel",
        "Kubernetes",
        "Postgres",
        "React",
        "Machine Vision",
        "Node.js",
        "C++",
        "c#",
        "react",
      ]),
    ).toEqual([
      { label: "Languages", items: ["C++", "c#"] },
      { label: "Frameworks & Libraries", items: ["React", "Node.js"] },
      { label: "Data & Analytics", items: ["Excel"] },
      { label: "Databases", items: ["Postgres"] },
      { label: "Cloud & Infrastructure", items: ["Kubernetes"] },
      { label: "Tools", items: ["Figma"] },
      { label: "Other", items: ["Machine Vision"] },
    ]);
  });
});

describe("the skills editor's save", () => {
  const one = [{ label: " Data ", items: ["SQL"] }];
  it.each([
    ["groups opened with skills", one, true, { skill_groups: [{ label: "Data", items: ["SQL"] }] }],
    ["groups opened on nothing", one, false, { skill_groups: [{ label: "Data", items: ["SQL"] }] }],
    ["all removed by the user", [], true, { skill_groups: [] }],
    ["an editor that opened on nothing", [], false, {}],
    ["only empty categories, opened on nothing", [{ label: "X", items: [] }], false, {}],
  ])("%s", (_what, groups, opened, expected) => {
    expect(skillsSaveFields(groups, opened, ["Spanish"])).toEqual({
      ...expected,
      languages_spoken: ["Spanish"],
    });
  });
});
