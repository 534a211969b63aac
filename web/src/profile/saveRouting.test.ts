import { describe, expect, it } from "vitest";
import { withProfileDefaults } from "./profileRow";
import {
  EMAIL_REQUIRED,
  mergeSaved,
  needsReread,
  NOTHING_TO_SAVE,
  planSave,
  serialized,
} from "./saveRouting";

const own = { userId: "u1", enforcedBy: "session" as const };
const operator = { userId: "c1", enforcedBy: "filter" as const };
const groups = [
  { label: "A", items: ["SQL", " python "] },
  { label: "B", items: ["sql", "Go"] },
];

describe("the save plan for each account mode", () => {
  it.each([
    [
      "own: fields as given",
      own,
      { phone: "1", date_of_birth: "2000-01-01" },
      { kind: "own", payload: { phone: "1", date_of_birth: "2000-01-01" } },
    ],
    [
      "own: skills follow the groups",
      own,
      { skill_groups: groups },
      { kind: "own", payload: { skill_groups: groups, skills: ["SQL", "python", "Go"] } },
    ],
    [
      "operator: skills follow the groups too",
      operator,
      { skill_groups: groups },
      {
        kind: "patch",
        fields: { skill_groups: groups, skills: ["SQL", "python", "Go"] },
        email: null,
      },
    ],
    [
      "operator: only an email goes to the contact call",
      operator,
      { email: " a@b.co " },
      { kind: "contact", email: "a@b.co" },
    ],
    [
      "operator: email and phone patch first, then contact",
      operator,
      { email: "a@b.co", phone: "2" },
      { kind: "patch", fields: { phone: "2" }, email: "a@b.co" },
    ],
    [
      "operator: columns outside the sections are dropped",
      operator,
      { date_of_birth: "2000-01-01", age_years: 30, phone: "3" },
      { kind: "patch", fields: { phone: "3" }, email: null },
    ],
    [
      "operator: nothing writable left",
      operator,
      { date_of_birth: "2000-01-01" },
      { kind: "refuse", message: NOTHING_TO_SAVE },
    ],
    [
      "operator: a blank email is refused",
      operator,
      { email: "  ", phone: "4" },
      { kind: "refuse", message: EMAIL_REQUIRED },
    ],
    [
      "operator: a null email is refused",
      operator,
      { email: null },
      { kind: "refuse", message: EMAIL_REQUIRED },
    ],
  ])("%s", (_name, scope, fields, plan) => {
    expect(planSave(fields, scope)).toEqual(plan);
  });
});

describe("the row after a save", () => {
  const row = withProfileDefaults(
    { email: "old@x.co", current_city: "Austin", current_postal_code: "78701", skills: ["stale"] },
    "c1",
  );

  it("re-reads only for what the backend derives", () => {
    expect(needsReread({ current_city: "Austin" }, row)).toBe(false);
    expect(needsReread({ current_city: "Dallas" }, row)).toBe(true);
    expect(needsReread({ current_postal_code: null }, row)).toBe(true);
    expect(needsReread({ target_seniority_bands: [] }, row)).toBe(true);
    expect(needsReread({ phone: "1" }, row)).toBe(false);
  });

  it("merges written fields, recomputes skills and applies the email", () => {
    const merged = mergeSaved(row, planSave({ email: "new@x.co", skill_groups: groups }, operator));
    expect(merged.email).toBe("new@x.co");
    expect(merged.skills).toEqual(["SQL", "python", "Go"]);
    expect(mergeSaved(row, { kind: "contact", email: "c@x.co" }).email).toBe("c@x.co");
  });

  it.each([
    ["a summary", { professional_summary: "Hi" }, ["stale"]],
    ["the links", { linkedin_url: "https://linkedin.com/in/x" }, ["stale"]],
    ["the skills, all removed", { skill_groups: [] }, []],
  ])("keeps flat skills without groups through a save of %s", (_what, fields, skills) => {
    for (const scope of [own, operator]) {
      expect(mergeSaved(row, planSave(fields, scope)).skills).toEqual(skills);
    }
  });
});

describe("saves of one candidate", () => {
  it("run one after another, a failure not stopping the next", async () => {
    const order: string[] = [];
    let release!: () => void;
    const gate = new Promise<void>((r) => (release = r));
    const first = serialized("c9", async () => {
      order.push("first start");
      await gate;
      order.push("first end");
      throw new Error("boom");
    });
    const second = serialized("c9", async () => {
      order.push("second");
      return 2;
    });
    await Promise.resolve();
    expect(order).toEqual(["first start"]);
    release();
    await expect(first).rejects.toThrow("boom");
    await expect(second).resolves.toBe(2);
    expect(order).toEqual(["first start", "first end", "second"]);
  });
});
