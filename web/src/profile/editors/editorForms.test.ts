import { describe, expect, it } from "vitest";
import { defaultsFromRow, defaultsPatch, defaultsProblem } from "./defaultsForm";
import {
  AGE_MESSAGE,
  ageProblem,
  currentAge,
  editPersonal,
  personalFromRow,
  personalPatch,
} from "./personalForm";
import { withProfileDefaults } from "../profileRow";
import { newReference, screeningFromRow, screeningPatch, screeningProblem } from "./screeningForm";

const TODAY = "2026-06-15";

describe("personal editor", () => {
  const row = withProfileDefaults(
    {
      age_years: 30,
      age_as_of: "2024-06-16",
      current_city: "Austin",
      current_postal_code: "78701",
      current_county: "Travis",
    },
    "u1",
  );

  it("opens with the stated age plus the whole years since", () => {
    expect(currentAge(row, TODAY)).toBe(31);
    expect(personalFromRow(row, TODAY).age).toBe("31");
  });

  it("saves no age change for the current age, clears both for an empty box, dates a new one", () => {
    const form = personalFromRow(row, TODAY);
    expect(personalPatch(form, row, false, TODAY)).not.toHaveProperty("age_years");
    expect(personalPatch({ ...form, age: "" }, row, false, TODAY)).toMatchObject({
      age_years: null,
      age_as_of: null,
    });
    expect(personalPatch({ ...form, age: "40" }, row, false, TODAY)).toMatchObject({
      age_years: 40,
      age_as_of: TODAY,
    });
    const operator = personalPatch({ ...form, age: "40" }, row, true, TODAY);
    expect(Object.keys(operator)).toHaveLength(20);
    expect(operator).not.toHaveProperty("date_of_birth");
  });

  it.each([["13"], ["101"], ["1x"]])("refuses the age %s", (age) =>
    expect(ageProblem(age)).toBe(AGE_MESSAGE),
  );

  it("lets the county follow the address until it is touched", () => {
    let form = personalFromRow(row, TODAY);
    form = editPersonal(form, "current_postal_code", "73301", row);
    expect(form.values.current_county).toBeNull();
    form = editPersonal(form, "current_postal_code", "78701", row);
    expect(form.values.current_county).toBe("Travis");
    form = editPersonal(form, "current_county", "Hays", row);
    form = editPersonal(form, "current_city", "Kyle", row);
    expect(form.values.current_county).toBe("Hays");
  });
});

describe("defaults editor", () => {
  const row = withProfileDefaults(
    { target_seniority_bands: ["senior", "mid"], target_role_families: ["Data"] },
    "u1",
  );

  it("sends levels only when the set changed, and clears the band with the last level", () => {
    const form = defaultsFromRow(row);
    expect(defaultsPatch(form, row)).not.toHaveProperty("target_seniority_bands");
    expect(defaultsPatch({ ...form, levels: [] }, row)).toMatchObject({
      target_seniority_bands: [],
      seniority_band: null,
    });
    expect(
      defaultsPatch({ ...form, levels: ["lead", "junior"] }, row).target_seniority_bands,
    ).toEqual(["junior", "lead"]);
  });

  it("stores blank countries as null and blank list boxes as empty lists", () => {
    const patch = defaultsPatch({ ...defaultsFromRow(row), countries: " \n ", lists: {} }, row);
    expect(patch.citizenship_countries).toBeNull();
    expect(patch.target_role_families).toEqual([]);
    expect(patch.target_locations).toBeNull();
  });

  it.each([
    [{ min_salary: "100", max_salary: "90" }, "Max salary is below min."],
    [{ min_salary: "-1" }, "Salary cannot be negative."],
    [{ hourly_rate: "12.5" }, "Hourly rate has to be a whole number."],
    [{ hourly_rate: "10001" }, "Hourly rate has to be between 0 and 10000."],
    [{ years_experience: "61" }, "Years of experience has to be between 0 and 60."],
  ])("checks %j", (numbers, message) => {
    const form = defaultsFromRow(row);
    expect(defaultsProblem({ ...form, numbers: { ...form.numbers, ...numbers } })).toBe(message);
  });
});

describe("screening editor", () => {
  const row = withProfileDefaults(
    {
      relatives_employed_at: ["Acme"],
      political_contributions: true,
      political_contributions_detail: "x",
    },
    "u1",
  );

  it("keeps an answer's detail only while it is Yes, and list answers as null, [] or the lines", () => {
    const form = screeningFromRow(row);
    expect(form.relatives).toBe("yes");
    const no = screeningPatch({
      ...form,
      disclosures: { ...form.disclosures, political_contributions: false },
      relatives: "no",
    });
    expect(no.political_contributions_detail).toBeNull();
    expect(no.relatives_employed_at).toEqual([]);
    expect(screeningPatch({ ...form, relatives: "unanswered" }).relatives_employed_at).toBeNull();
    expect(
      screeningPatch({ ...form, relativesText: "Globex\nglobex\n" }).relatives_employed_at,
    ).toEqual(["Globex"]);
  });

  it("blocks eleven references and an unlisted Yes", () => {
    const form = screeningFromRow(row);
    const refs = Array.from({ length: 11 }, () => ({ ...newReference(), name: "R" }));
    expect(screeningProblem({ ...form, references: refs })).toBe(
      "Keep references to 10. Remove 1.",
    );
    expect(screeningProblem({ ...form, relativesText: "" })).toBe(
      "List where the relatives or friends work, or answer No.",
    );
  });

  it("saves only references with content, trimmed, keeping their ids", () => {
    const form = screeningFromRow(row);
    const patch = screeningPatch({
      ...form,
      references: [{ ...newReference(), id: "ref-1", name: " Ann " }, newReference()],
    });
    expect(patch.references_list).toEqual([
      { id: "ref-1", name: "Ann", relationship: null, company: null, email: null, phone: null },
    ]);
  });
});
