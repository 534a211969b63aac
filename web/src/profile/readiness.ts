// How far a profile answers what application forms ask: a fixed table of requirements, a score
// and the gaps, and the gate the queue checks before it starts a run.

import { joinWords, type MissingItem, type ProfileFacts } from "../board/profileFacts";
import { localToday } from "./profileDates";
import {
  addressRule,
  answered,
  authorizationEndRule,
  citizenshipCountriesRule,
  countyRule,
  dateOfBirthRule,
  educationRule,
  gpaRule,
  isAnswered,
  LINKEDIN_DOMAIN,
  linkedinRule,
  listed,
  phoneRule,
  postalCodeRule,
  present,
  pronounsRule,
  securityClearanceRule,
  textPresent,
  workExperienceRule,
  type ReadinessRow,
  type Rule,
  type RuleOutcome,
} from "./readinessRules";

export type ReadinessTier = "blocking" | "degrading";
export type ReadinessEvidence = "measured" | "structural";

export interface ReadinessRequirement {
  readonly key: string;
  readonly label: string;
  readonly tier: ReadinessTier;
  readonly reads: readonly string[];
  readonly runsLost: number;
  readonly evidence: ReadinessEvidence;
  readonly rule: Rule;
}

export interface ReadinessGap {
  field: ReadinessRequirement;
  problem: "missing" | "invalid";
  detail: string;
}

export interface Readiness {
  state: "ready" | "not_ready" | "ready_with_gaps";
  score: number;
  filled: number;
  total: number;
  gaps: ReadinessGap[];
  blockingGaps: ReadinessGap[];
}

type Entry = [string, string, ReadinessTier, ReadinessEvidence, number, string[], Rule];

const B: ReadinessTier = "blocking";
const D: ReadinessTier = "degrading";
const M: ReadinessEvidence = "measured";
const S: ReadinessEvidence = "structural";

const ENTRIES: Entry[] = [
  ["address", "Street address", B, M, 215, ["address_line1"], addressRule],
  [
    "security_clearance",
    "Security clearance",
    B,
    M,
    68,
    ["current_security_clearance", "can_obtain_security_clearance"],
    securityClearanceRule,
  ],
  [
    "how_did_you_hear",
    "How did you hear about us",
    B,
    M,
    57,
    ["how_did_you_hear"],
    present("how_did_you_hear"),
  ],
  ["linkedin_url", "LinkedIn URL", B, M, 52, ["linkedin_url"], linkedinRule],
  ["postal_code", "Postal code", B, M, 19, ["current_postal_code"], postalCodeRule],
  ["pronouns", "Pronouns", B, M, 17, ["pronouns", "gender"], pronounsRule],
  ["education", "Education", B, M, 7, ["education", "parsed_education_count"], educationRule],
  [
    "citizenship",
    "Citizenship status",
    B,
    M,
    1,
    ["citizenship_status"],
    present("citizenship_status"),
  ],
  ["city", "City", B, M, 0, ["current_city"], present("current_city")],
  ["country", "Country", B, M, 0, ["current_country"], present("current_country")],
  ["email", "Email", B, S, 0, ["email"], present("email")],
  [
    "name",
    "First and last name",
    B,
    S,
    0,
    ["first_name", "last_name"],
    (row) => (textPresent(row.first_name) && textPresent(row.last_name) ? "met" : "missing"),
  ],
  ["phone", "Phone number", B, S, 0, ["phone"], phoneRule],
  [
    "resume",
    "Master resume",
    B,
    S,
    0,
    ["resume_storage_path"],
    (_row, hasResume) => (hasResume ? "met" : "missing"),
  ],
  [
    "sponsorship",
    "Visa sponsorship, now and in future",
    B,
    M,
    0,
    ["requires_h1b_sponsorship_now", "requires_h1b_sponsorship_future"],
    isAnswered("requires_h1b_sponsorship_now", "requires_h1b_sponsorship_future"),
  ],
  ["state", "State or province", B, M, 0, ["current_state"], present("current_state")],
  [
    "work_authorization",
    "Authorised to work in the US",
    B,
    M,
    0,
    ["legally_authorized_to_work_us"],
    isAnswered("legally_authorized_to_work_us"),
  ],
  [
    "work_experience",
    "Work experience",
    B,
    S,
    0,
    ["work_experience", "parsed_work_experience_count"],
    workExperienceRule,
  ],
  ["county", "County", D, M, 44, ["current_county", "current_country"], countyRule],
  ["date_of_birth", "Date of birth", D, M, 39, ["date_of_birth", "age_years"], dateOfBirthRule],
  [
    "salary",
    "Salary expectation",
    D,
    M,
    24,
    ["min_salary", "max_salary"],
    (row) => (answered(row.min_salary) || answered(row.max_salary) ? "met" : "missing"),
  ],
  [
    "previously_employed",
    "Previously employed here",
    D,
    M,
    2,
    ["previously_employed_at"],
    listed("previously_employed_at"),
  ],
  ["references", "References", D, M, 1, ["references_list"], listed("references_list")],
  ["referrer", "Referred by", D, M, 1, ["referrer"], present("referrer")],
  ["veteran_status", "Veteran status", D, M, 1, ["veteran_status"], present("veteran_status")],
  [
    "authorization_end",
    "OPT end date",
    D,
    M,
    0,
    ["visa_status", "ead_end_date", "visa_expiry_date"],
    authorizationEndRule,
  ],
  [
    "background_check",
    "Background check consent",
    D,
    M,
    0,
    ["background_check_consent"],
    isAnswered("background_check_consent"),
  ],
  [
    "citizenship_countries",
    "Countries of citizenship",
    D,
    M,
    0,
    ["citizenship_countries"],
    citizenshipCountriesRule,
  ],
  [
    "criminal_record",
    "Criminal record",
    D,
    M,
    0,
    ["criminal_record"],
    isAnswered("criminal_record"),
  ],
  [
    "disability_status",
    "Disability status",
    D,
    M,
    0,
    ["disability_status"],
    present("disability_status"),
  ],
  ["driver_license", "Driver licence", D, M, 0, ["driver_license"], isAnswered("driver_license")],
  [
    "drug_test",
    "Drug test consent",
    D,
    M,
    0,
    ["drug_test_consent"],
    isAnswered("drug_test_consent"),
  ],
  ["gender", "Gender", D, M, 0, ["gender"], present("gender")],
  ["gpa", "GPA for every degree", D, M, 0, ["education"], gpaRule],
  [
    "hispanic_latino",
    "Hispanic or Latino",
    D,
    M,
    0,
    ["is_hispanic_or_latino"],
    isAnswered("is_hispanic_or_latino"),
  ],
  [
    "non_compete",
    "Active non-compete",
    D,
    M,
    0,
    ["non_compete_active"],
    isAnswered("non_compete_active"),
  ],
  [
    "notice_period",
    "Notice period",
    D,
    M,
    0,
    ["notice_period_weeks"],
    isAnswered("notice_period_weeks"),
  ],
  ["over_18", "Over 18", D, M, 0, ["over_18"], isAnswered("over_18")],
  [
    "overtime",
    "Willing to work overtime",
    D,
    M,
    0,
    ["willing_to_work_overtime"],
    isAnswered("willing_to_work_overtime"),
  ],
  ["race_ethnicity", "Race and ethnicity", D, M, 0, ["race_ethnicity"], listed("race_ethnicity")],
  [
    "travel",
    "Willing to travel",
    D,
    M,
    0,
    ["willing_to_travel_pct"],
    isAnswered("willing_to_travel_pct"),
  ],
  [
    "weekends",
    "Willing to work weekends",
    D,
    M,
    0,
    ["willing_to_work_weekends"],
    isAnswered("willing_to_work_weekends"),
  ],
  [
    "work_type",
    "Work type preference",
    D,
    M,
    0,
    ["work_type_preference"],
    present("work_type_preference"),
  ],
  [
    "years_experience",
    "Years of experience",
    D,
    M,
    0,
    ["years_experience"],
    isAnswered("years_experience"),
  ],
];

const tierRank = (tier: ReadinessTier) => (tier === "blocking" ? 0 : 1);

/** The requirements in the order every list of gaps follows. */
export const READINESS_REQUIREMENTS: readonly ReadinessRequirement[] = Object.freeze(
  ENTRIES.map(([key, label, tier, evidence, runsLost, reads, rule]) =>
    Object.freeze({ key, label, tier, evidence, runsLost, reads: Object.freeze(reads), rule }),
  ).sort(
    (a, b) =>
      tierRank(a.tier) - tierRank(b.tier) || b.runsLost - a.runsLost || a.key.localeCompare(b.key),
  ),
);

function normalYears(value: unknown): number | null {
  if (typeof value === "number") return Number.isFinite(value) ? value : null;
  if (typeof value === "string") {
    const trimmed = value.trim();
    if (trimmed === "") return null;
    const parsed = Number(trimmed);
    return Number.isFinite(parsed) ? parsed : null;
  }
  return null;
}

/** The profile row with the values the rules read normalised. */
export function readinessInput(profileRow: Record<string, unknown>): ReadinessRow {
  return {
    ...profileRow,
    years_experience: normalYears(profileRow.years_experience),
    parsed_work_experience_count: Array.isArray(profileRow.parsed_work_experience)
      ? profileRow.parsed_work_experience.length
      : 0,
    parsed_education_count: Array.isArray(profileRow.parsed_education)
      ? profileRow.parsed_education.length
      : 0,
  };
}

const INVALID_DETAILS: Record<string, string> = {
  address:
    "This looks like a whole address. Put only the street line here, and the city, state and postal code in their own fields.",
  pronouns:
    "This does not read as a pronoun set. Pronouns are two or three words joined by slashes, like she/her or they/them/theirs. A decline is an answer too, or leave it blank and set the gender instead.",
  postal_code: "This does not look like a postal code.",
  phone: "This does not have enough digits to be a phone number.",
  linkedin_url: `This is not an address at ${LINKEDIN_DOMAIN}.`,
  authorization_end:
    "This date has passed. Store the current OPT end date, such as the STEM extension's.",
};

export function gapDetail(
  requirement: ReadinessRequirement,
  problem: "missing" | "invalid",
): string {
  if (problem === "missing") return "No answer stored.";
  return INVALID_DETAILS[requirement.key] ?? "The stored value cannot be used as an answer.";
}

export function computeReadiness(
  row: ReadinessRow,
  hasResume: boolean,
  today: string = localToday(),
): Readiness {
  const gaps: ReadinessGap[] = [];
  let total = 0;
  for (const requirement of READINESS_REQUIREMENTS) {
    const outcome: RuleOutcome = requirement.rule(row, hasResume, today);
    if (outcome === "not_applicable") continue;
    total += 1;
    if (outcome === "missing" || outcome === "invalid") {
      gaps.push({ field: requirement, problem: outcome, detail: gapDetail(requirement, outcome) });
    }
  }
  const filled = total - gaps.length;
  const score = gaps.length === 0 ? 100 : Math.min(99, Math.floor((100 * filled) / total + 0.5));
  const blockingGaps = gaps.filter((g) => g.field.tier === "blocking");
  const state =
    blockingGaps.length > 0 ? "not_ready" : gaps.length > 0 ? "ready_with_gaps" : "ready";
  return { state, score, filled, total, gaps, blockingGaps };
}

export const structuralGaps = (readiness: Readiness): ReadinessGap[] =>
  readiness.gaps.filter((g) => g.field.evidence === "structural");

/** The first three joined, then ", and <n> more". */
function firstThree(items: readonly string[], joiner: (first: string[]) => string): string {
  const head = joiner(items.slice(0, 3));
  return items.length > 3 ? `${head}, and ${items.length - 3} more` : head;
}

export function missingStructuralMessage(readiness: Readiness): string {
  const labels = structuralGaps(readiness).map((g) => g.field.label);
  const it = labels.length > 1 ? "them" : "it";
  const list = firstThree(labels, (first) => first.join(", "));
  return `This candidate is missing ${list}. No application can be generated or submitted without ${it}, so nothing was sent. Fill ${it} in on the Profile screen and start again.`;
}

/** The unlock strip's baseline check for one candidate. */
export interface BaselineCheck {
  facts: ProfileFacts;
  missing: readonly MissingItem[];
}

export interface ReadinessGate {
  readiness: Readiness;
  check: BaselineCheck;
  readyGateOn: boolean;
}

function workHistoryPhrases(facts: ProfileFacts): string[] {
  if (facts.roles.length === 0) return ["there is no work history"];
  const phrases: string[] = [];
  let withoutCompany = 0;
  let companyPlace = -1;
  for (const role of facts.roles) {
    const parts: string[] = [];
    if (!role.title) parts.push("a title");
    if (!role.start) parts.push("a start date");
    if (!role.endOrCurrent) parts.push("an end date or the current flag");
    if (role.bullets === 0) parts.push("a bullet");
    if (!role.company) {
      if (companyPlace < 0) {
        companyPlace = phrases.length;
        phrases.push("");
      }
      withoutCompany += 1;
    } else if (parts.length > 0 && role.label.trim() !== "") {
      phrases.push(`the ${role.label} job is missing ${joinWords(parts)}`);
    }
  }
  if (companyPlace >= 0) {
    phrases[companyPlace] =
      withoutCompany === 1 ? "one job has no company" : `${withoutCompany} jobs have no company`;
  }
  return phrases.length > 0 ? phrases : ["the work history is incomplete"];
}

const BASELINE_PHRASES: Record<string, string> = {
  resume: "there is no master resume",
  name: "the first or last name is missing",
  email: "the email is missing",
  phone: "the phone number is missing or is not 7 to 15 digits",
  education_row: "the education needs a school and a degree on each entry",
};

export function baselineProblemMessage(check: BaselineCheck): string {
  const phrases: string[] = [];
  const seen = new Set<string>();
  for (const item of check.missing) {
    if (seen.has(item.requirement)) continue;
    seen.add(item.requirement);
    if (item.requirement === "work_history") phrases.push(...workHistoryPhrases(check.facts));
    else if (BASELINE_PHRASES[item.requirement]) phrases.push(BASELINE_PHRASES[item.requirement]!);
  }
  const unique = [...new Set(phrases)];
  const it = unique.length > 1 ? "them" : "it";
  const list = firstThree(unique, joinWords);
  return `This profile cannot apply yet, so nothing was sent: ${list}. Fix ${it} on the Profile screen and start again.`;
}

export function gateBlocks(gate: ReadinessGate | null | undefined): boolean {
  if (!gate) return false;
  if (structuralGaps(gate.readiness).length > 0) return true;
  return gate.readyGateOn && gate.check.missing.length > 0;
}

export function gateMessage(gate: ReadinessGate): string {
  return gate.readyGateOn && gate.check.missing.length > 0
    ? baselineProblemMessage(gate.check)
    : missingStructuralMessage(gate.readiness);
}

/** "a, b, c" and " and <n> more" when there are more than three: the meter's and pill's lists. */
export function labelList(labels: readonly string[]): string {
  const head = labels.slice(0, 3).join(", ");
  return labels.length > 3 ? `${head} and ${labels.length - 3} more` : head;
}
