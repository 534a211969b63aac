import { describe, expect, it } from "vitest";
import type { ProfileFacts } from "../board/profileFacts";
import {
  baselineProblemMessage,
  computeReadiness,
  gateBlocks,
  gateMessage,
  missingStructuralMessage,
  READINESS_REQUIREMENTS,
  readinessInput,
} from "./readiness";

const TODAY = "2026-06-15";

/** A profile that answers everything. */
const FULL: Record<string, unknown> = {
  address_line1: "1100 Congress Ave",
  current_security_clearance: "None",
  can_obtain_security_clearance: false,
  how_did_you_hear: "A friend",
  linkedin_url: "https://www.linkedin.com/in/someone",
  current_postal_code: "78701",
  pronouns: "they/them",
  education: [{ institution: "UT", gpa: "3.7/4.0" }],
  citizenship_status: "us_citizen",
  current_city: "Austin",
  current_country: "United States",
  current_state: "TX",
  current_county: "Travis",
  email: "a@b.co",
  first_name: "A",
  last_name: "B",
  phone: "+1 (512) 555-0142",
  requires_h1b_sponsorship_now: false,
  requires_h1b_sponsorship_future: false,
  legally_authorized_to_work_us: true,
  work_experience: [{ company: "X" }],
  date_of_birth: "1990-01-01",
  age_years: null,
  min_salary: 0,
  max_salary: null,
  previously_employed_at: ["Acme"],
  references_list: [{ name: "R" }],
  referrer: "Sam",
  veteran_status: "Prefer not to say",
  visa_status: "F-1 OPT",
  visa_expiry_date: null,
  ead_end_date: "2026-06-15",
  background_check_consent: true,
  citizenship_countries: ["India"],
  criminal_record: false,
  disability_status: "Prefer not to say",
  driver_license: false,
  drug_test_consent: true,
  gender: "Female",
  is_hispanic_or_latino: false,
  non_compete_active: false,
  notice_period_weeks: 0,
  over_18: true,
  willing_to_work_overtime: false,
  race_ethnicity: ["Asian"],
  willing_to_travel_pct: 0,
  willing_to_work_weekends: false,
  work_type_preference: "full_time",
  years_experience: "0",
};

const readiness = (changes: Record<string, unknown> = {}, hasResume = true) =>
  computeReadiness(readinessInput({ ...FULL, ...changes }), hasResume, TODAY);
const gapOf = (changes: Record<string, unknown>, key: string, hasResume = true) =>
  readiness(changes, hasResume).gaps.find((g) => g.field.key === key)?.problem ?? "met";

describe("readiness requirements", () => {
  it("a profile that answers all 44 scores 100 and is ready", () => {
    expect(READINESS_REQUIREMENTS).toHaveLength(44);
    expect(readiness()).toMatchObject({
      state: "ready",
      score: 100,
      filled: 44,
      total: 44,
      gaps: [],
    });
  });

  it("keeps the table's order: blocking first, runs lost descending, then key", () => {
    const keys = READINESS_REQUIREMENTS.map((r) => r.key);
    expect(keys.slice(0, 6)).toEqual([
      "address",
      "security_clearance",
      "how_did_you_hear",
      "linkedin_url",
      "postal_code",
      "pronouns",
    ]);
    expect(keys.slice(17, 20)).toEqual(["work_experience", "county", "date_of_birth"]);
    expect(keys[43]).toBe("years_experience");
  });

  it.each([
    ["address", { address_line1: " " }, "missing"],
    ["address", { address_line1: "1 Main St, TX 78701" }, "invalid"],
    ["address", { address_line1: "1 Main St Tx. 78701-1234 " }, "invalid"],
    ["security_clearance", { can_obtain_security_clearance: null }, "missing"],
    ["linkedin_url", { linkedin_url: "linkedin.com/in/x" }, "met"],
    ["linkedin_url", { linkedin_url: "https://uk.linkedin.com/in/x" }, "met"],
    ["linkedin_url", { linkedin_url: "https://notlinkedin.com/in/x" }, "invalid"],
    ["postal_code", { current_postal_code: "A" }, "invalid"],
    ["postal_code", { current_postal_code: "1234567890123" }, "invalid"],
    ["pronouns", { pronouns: "She / Her" }, "met"],
    ["pronouns", { pronouns: "he/him/his/xe" }, "invalid"],
    ["pronouns", { pronouns: "I prefer not to say" }, "met"],
    ["pronouns", { pronouns: "self-identify" }, "met"],
    ["pronouns", { pronouns: "", gender: "Woman" }, "met"],
    ["pronouns", { pronouns: "", gender: "Non-binary" }, "missing"],
    ["education", { education: [], parsed_education: [{}] }, "met"],
    ["education", { education: [] }, "missing"],
    ["phone", { phone: "55501" }, "invalid"],
    ["phone", { phone: "1234567890123456" }, "invalid"],
    ["resume", {}, "missing", false],
    ["sponsorship", { requires_h1b_sponsorship_future: null }, "missing"],
    ["work_experience", { work_experience: [], parsed_work_experience: [{}] }, "met"],
    ["county", { current_county: "" }, "missing"],
    ["date_of_birth", { date_of_birth: null, age_years: 30 }, "met"],
    ["date_of_birth", { date_of_birth: null }, "missing"],
    ["salary", { min_salary: null }, "missing"],
    ["authorization_end", { ead_end_date: "2026-06-14" }, "invalid"],
    ["authorization_end", { ead_end_date: null }, "missing"],
    ["authorization_end", { ead_end_date: "2026-06-14", visa_expiry_date: "2027-01-01" }, "met"],
    ["authorization_end", { ead_end_date: null, visa_expiry_date: "2026-01-01" }, "invalid"],
    ["citizenship_countries", { citizenship_countries: [" "] }, "missing"],
    [
      "gpa",
      {
        education: [
          { institution: "UT", gpa: "3.9" },
          { institution: "MIT", gpa: " " },
        ],
      },
      "missing",
    ],
    ["gpa", { education: [{ institution: "UT", gpa: "3.9" }, { degree: "no school" }] }, "met"],
    ["gpa", { education: [{ degree: "BS" }] }, "missing"],
    ["years_experience", { years_experience: "lots" }, "missing"],
  ])("%s with %j is %s", (key, changes, outcome, hasResume = true) => {
    expect(gapOf(changes, key as string, hasResume as boolean)).toBe(outcome);
  });

  it.each([
    ["a non-US country", { current_country: "Canada" }, "county"],
    ["U.S.A. still counts as the United States", { current_country: "U.S.A." }, null],
    ["a row without the county column", { current_county: undefined }, "county"],
    ["an H-1B visa", { visa_status: "H-1B" }, "authorization_end"],
    [
      "a row without birth date or age",
      { date_of_birth: undefined, age_years: undefined },
      "date_of_birth",
    ],
  ])("%s makes a requirement not applicable", (_name, changes, key) => {
    const row: Record<string, unknown> = { ...FULL, ...changes };
    for (const [k, v] of Object.entries(changes)) if (v === undefined) delete row[k];
    const result = computeReadiness(readinessInput(row), true, TODAY);
    expect(result.total).toBe(key ? 43 : 44);
    expect(result.score).toBe(100);
  });
});

describe("score and state", () => {
  it("one degrading gap scores 98 and leaves gaps; any blocking gap is not ready", () => {
    expect(readiness({ referrer: null })).toMatchObject({
      state: "ready_with_gaps",
      score: 98,
      filled: 43,
    });
    const blocked = readiness({}, false);
    expect(blocked.state).toBe("not_ready");
    expect(blocked.blockingGaps.map((g) => g.field.key)).toEqual(["resume"]);
  });

  it("40 of 44 scores 91, and a gap never shows 100", () => {
    expect(
      readiness({ referrer: null, gender: null, over_18: null, race_ethnicity: [] }).score,
    ).toBe(91);
    const many = computeReadiness(readinessInput({}), false, TODAY);
    expect(many.score).toBeLessThan(100);
    expect(many.gaps[0]!.field.key).toBe("address");
  });
});

describe("messages for the queue", () => {
  it("names the first three structural gaps in order and counts the rest", () => {
    const r = computeReadiness(readinessInput({}), false, TODAY);
    expect(missingStructuralMessage(r)).toBe(
      "This candidate is missing Email, First and last name, Phone number, and 2 more. No application can be generated or submitted without them, so nothing was sent. Fill them in on the Profile screen and start again.",
    );
  });

  const facts = (roles: ProfileFacts["roles"]) => ({ roles }) as ProfileFacts;
  const role = (label: string, overrides: Partial<ProfileFacts["roles"][number]> = {}) => ({
    label,
    company: label !== "",
    title: true,
    start: true,
    endOrCurrent: true,
    bullets: 1,
    ...overrides,
  });

  it("explains the baseline check's problems, roles without company once", () => {
    const check = {
      facts: facts([role("Acme", { title: false, bullets: 0 }), role(""), role("Beta"), role("")]),
      missing: [
        { requirement: "phone" as const },
        { requirement: "work_history" as const },
        { requirement: "work_history" as const },
      ],
    };
    expect(baselineProblemMessage(check)).toBe(
      "This profile cannot apply yet, so nothing was sent: the phone number is missing or is not 7 to 15 digits, the Acme job is missing a title and a bullet and 2 jobs have no company. Fix them on the Profile screen and start again.",
    );
    expect(
      baselineProblemMessage({ facts: facts([]), missing: [{ requirement: "work_history" }] }),
    ).toContain(": there is no work history. Fix it");
  });

  it("blocks on structural gaps always, on the baseline only with the gate on", () => {
    const ready = readiness();
    const check = { facts: facts([]), missing: [{ requirement: "resume" as const }] };
    expect(gateBlocks(null)).toBe(false);
    expect(gateBlocks({ readiness: ready, check, readyGateOn: false })).toBe(false);
    expect(gateBlocks({ readiness: ready, check, readyGateOn: true })).toBe(true);
    expect(gateMessage({ readiness: ready, check, readyGateOn: true })).toContain(
      "there is no master resume",
    );
    const noResume = readiness({}, false);
    expect(
      gateBlocks({
        readiness: noResume,
        check: { facts: facts([]), missing: [] },
        readyGateOn: false,
      }),
    ).toBe(true);
    expect(
      gateMessage({
        readiness: noResume,
        check: { facts: facts([]), missing: [] },
        readyGateOn: false,
      }),
    ).toContain("missing Master resume");
  });
});
