import { describe, expect, it } from "vitest";
import { defaultsFromRow, defaultsFieldProblems } from "./defaultsForm";
import {
  emailProblem,
  endsBeforeStart,
  lengthProblem,
  percentProblem,
  requiredProblem,
  webAddressProblem,
} from "./fieldRules";
import { validateEducation, validateRoles } from "./listEditorRules";
import { personalFromRow, personalProblems } from "./personalForm";
import { withProfileDefaults } from "../profileRow";

describe("field rules", () => {
  const LINK = "LinkedIn has to be a full web address, starting with http:// or https://.";
  it.each([
    ["a required name", () => requiredProblem("  ", "First name"), "Enter a first name."],
    ["a name given", () => requiredProblem("Ada", "First name"), null],
    [
      "an e-mail without a domain",
      () => emailProblem("bad@"),
      "Enter an email address like name@example.com.",
    ],
    [
      "an e-mail without a dot",
      () => emailProblem("a@b"),
      "Enter an email address like name@example.com.",
    ],
    [
      "an e-mail with a blank",
      () => emailProblem("a b@x.co"),
      "Enter an email address like name@example.com.",
    ],
    ["an e-mail", () => emailProblem(" ada@example.co.uk "), null],
    ["no e-mail", () => emailProblem(""), null],
    ["words for an address", () => webAddressProblem("not a url", "LinkedIn"), LINK],
    ["an address without a scheme", () => webAddressProblem("linkedin.com/in/x", "LinkedIn"), LINK],
    ["another scheme", () => webAddressProblem("javascript:alert(1)", "LinkedIn"), LINK],
    ["a host without a dot", () => webAddressProblem("https://linkedin", "LinkedIn"), LINK],
    ["a blank inside", () => webAddressProblem("https://x.com/a b", "LinkedIn"), LINK],
    ["an address", () => webAddressProblem("https://www.linkedin.com/in/ada", "LinkedIn"), null],
    ["no address", () => webAddressProblem("", "LinkedIn"), null],
    [
      "250 %",
      () => percentProblem("250", "Max travel"),
      "Max travel has to be a number from 0 to 100.",
    ],
    [
      "-1 %",
      () => percentProblem("-1", "Max travel"),
      "Max travel has to be a number from 0 to 100.",
    ],
    ["100 %", () => percentProblem("100", "Max travel"), null],
    [
      "2,000 characters",
      () => lengthProblem("x".repeat(2000), "Pronouns", 40),
      "Pronouns can be at most 40 characters; this is 2000.",
    ],
    ["40 characters", () => lengthProblem("x".repeat(40), "Pronouns", 40), null],
  ])("%s", (_what, check, expected) => {
    expect(check()).toBe(expected);
  });

  it.each([
    ["2021-03", "2018-06", true],
    ["2021", "2018-06", true],
    ["2021-03", "2021-02", true],
    ["2021-03", "2021", false],
    ["2021", "2021-01", false],
    ["2018-06", "2021-03", false],
    ["2021-03", "", false],
  ])("a range from %j to %j ends before it starts: %s", (start, end, expected) => {
    expect(endsBeforeStart(start, end)).toBe(expected);
  });
});

describe("the forms' checks", () => {
  const row = withProfileDefaults(
    {
      first_name: "Ada",
      last_name: "Lovelace",
      email: "ada@example.com",
      willing_to_travel_pct: 250,
    },
    "u1",
  );

  it("names each wrong box of the personal form, in the order they stand", () => {
    const form = personalFromRow(row);
    expect(personalProblems(form, false)).toEqual([]);
    form.values.first_name = null;
    form.values.pronouns = "x".repeat(2000);
    form.values.email = "bad@";
    form.values.linkedin_url = "not a url";
    form.age = "13";
    expect(personalProblems(form, false).map((p) => p.id)).toEqual([
      "pf-first",
      "pf-pron",
      "pf-age",
      "pf-email",
      "pf-li",
    ]);
    expect(personalProblems(form, true).map((p) => p.id)).not.toContain("pf-age");
  });

  it("refuses a travel share above 100 % in the defaults form", () => {
    expect(defaultsFieldProblems(defaultsFromRow(row))).toEqual([
      { id: "ad-travel", message: "Max travel has to be a number from 0 to 100." },
    ]);
  });

  it("refuses ranges that end before they start in the list editors", () => {
    const role = {
      id: "r",
      company: "Atlas",
      title: "Analyst",
      start_date: "2021-03",
      end_date: "2018-06",
      is_current: false,
      bullets: [],
      location: null,
      sort_order: 0,
    };
    expect(validateRoles([role])).toBe("The role at Atlas ends before it starts. Check its dates.");
    expect(validateRoles([{ ...role, is_current: true, end_date: null }])).toBeNull();
    expect(
      validateEducation([{ id: "e", institution: "MIT", start_date: "2020", end_date: "2016" }]),
    ).toBe("MIT ends before it starts. Check its dates.");
  });
});
