import { describe, expect, it, vi } from "vitest";
import {
  lockNoteForKind,
  missingRequirements,
  profileFacts,
  BASELINE_REQUIREMENTS,
  type FactsRow,
} from "./profileFacts";
import { asksFor, unlockLine, unlockModel, type SupplyRow } from "./unlockLine";

const complete: FactsRow = {
  first_name: "Jordan",
  last_name: "Lee",
  email: "jordan@example.test",
  phone: "+1 (512) 555-0100",
  address_line1: "12 Oak St",
  current_city: "Austin",
  current_postal_code: "78701",
  education: [{ institution: "UT Austin", degree: "BS" }],
  work_experience: [
    {
      company: "Acme",
      title: "Analyst",
      start_date: "2020-01",
      is_current: true,
      bullets: ["Built it"],
    },
  ],
};

const facts = (row: Partial<FactsRow> = {}, inbox: string | null = "active", resume = true) =>
  profileFacts({ ...complete, ...row }, resume, inbox);

const supply = (...rows: [string, number][]): SupplyRow[] =>
  rows.map(([ats, n]) => ({ ats, auto: true, n }));

const six = supply(
  ["greenhouse", 40],
  ["lever", 30],
  ["ashby", 20],
  ["workday", 10],
  ["oracle", 5],
  ["pinpoint", 3],
);

describe("unlock line", () => {
  it("a candidate short of a valid phone is asked for it before anything unlocks", () => {
    const line = unlockLine(unlockModel(facts({ phone: "555-010" }), six));
    expect(line).toEqual({
      text: "0 of 6 application sites unlocked. To start applying, add a phone number.",
      action: { label: "Add this", target: { kind: "editor", editor: "personal" } },
    });
  });

  it("names the largest locked system and asks for the address before the inbox", () => {
    const model = unlockModel(
      facts({ address_line1: "" }, "none"),
      supply(["workday", 1234], ["greenhouse", 50], ["oracle", 9]),
    );
    expect(model.unlockedCount).toBe(1);
    expect(unlockLine(model)).toEqual({
      text: "1 of 3 application sites unlocked. Next: Workday (1,234 matches). First, add your street address.",
      action: { label: "Add this", target: { kind: "editor", editor: "personal" } },
    });
    const lapsed = unlockLine(unlockModel(facts({}, "expired"), supply(["oracle", 1])));
    expect(lapsed?.text).toBe(
      "0 of 1 application site unlocked. Next: Oracle (1 match). Reconnect your inbox.",
    );
    expect(lapsed?.action.label).toBe("Reconnect inbox");
  });

  it("one phrase per role lists its gaps; the personal asks collapse to two and a count", () => {
    const role = { company: "Globex", bullets: ["x"] };
    const gaps = unlockLine(unlockModel(facts({ work_experience: [role] }), []));
    expect(gaps?.text).toBe("To start applying, add a job title and dates for your Globex job.");
    const all = facts({
      first_name: "",
      email: "",
      phone: "",
      address_line1: "",
      current_postal_code: "",
    });
    const missing = missingRequirements(all, [
      ...BASELINE_REQUIREMENTS,
      "street",
      "city",
      "postal_code",
    ]);
    expect(asksFor(missing)).toEqual([
      {
        text: "add your first and last name, your email and 2 more",
        label: "Add these",
        target: { kind: "editor", editor: "personal" },
      },
    ]);
    expect(asksFor(missingRequirements(all, ["postal_code", "street"]))[0]!.text).toBe(
      "add your street address and ZIP",
    );
  });

  it("several targets: the first ask leads, with 'first'; a resume goes to the documents", () => {
    const line = unlockLine(unlockModel(facts({ work_experience: [] }, "active", false), []));
    expect(line).toEqual({
      text: "To start applying, first add your resume.",
      action: { label: "Add this", target: { kind: "documents" } },
    });
  });

  it("supply rows that cannot count are skipped; nothing locked and ready gives no line", () => {
    const model = unlockModel(facts(), [
      { ats: "custom", auto: true, n: 9 },
      { ats: "icims", auto: false, n: 9 },
      { ats: "lever", auto: false, n: 9 },
      { ats: "lever", auto: true, n: 2.7 },
      { ats: "lever", auto: true, n: 1 },
      { ats: "ashby", auto: true, n: -1 },
    ]);
    expect(model.systems).toEqual([{ system: "lever", count: 3, missing: [], unlocked: true }]);
    expect(unlockLine(model)).toBeNull();
  });

  it("an unknown requirement is logged, not worded", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const model = unlockModel(facts(), []);
    model.next = { kind: "ready", missing: [{ requirement: "dna" as never }] };
    expect(unlockLine(model)).toBeNull();
    expect(warn).toHaveBeenCalledWith("[unlock strip] no words for requirement:", "dna");
  });
});

describe("profile facts and lock notes", () => {
  it("falls back to the parsed resume and checks every education row", () => {
    const parsed = facts({
      work_experience: [],
      parsed_work_experience: [
        {
          company: "Initech",
          title: "Dev",
          start_date: "2019",
          end_date: "2021",
          bullets: [{ text: "x" }],
        },
      ],
      education: [],
      parsed_education: [{ school: "State U", degree: "BA" }, { institution: "College" }],
    });
    expect(missingRequirements(parsed, BASELINE_REQUIREMENTS)).toEqual([
      { requirement: "education_row" },
    ]);
  });

  it("a card names only what its own system lacks", () => {
    const noStreet = facts({ address_line1: "", phone: "" }, "none");
    expect(lockNoteForKind(noStreet, "pinpoint")).toBe("Needs your address to apply");
    expect(lockNoteForKind(noStreet, "workday")).toBe("Needs your inbox and address to apply");
    expect(lockNoteForKind(noStreet, "greenhouse")).toBeNull();
    expect(lockNoteForKind(noStreet, "icims")).toBeNull();
  });
});
