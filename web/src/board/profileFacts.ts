// What a candidate's profile holds, as far as applying needs it, and which requirements of an
// application site are still missing. The unlock strip, the job cards' lock notes and the
// queue's baseline check share these rules.

import { AUTO_ATS_KINDS } from "../ats/atsKinds";

/** The vendors the worker applies on by itself; company sites are not one system. */
export type SupportedSystem = Exclude<(typeof AUTO_ATS_KINDS)[number], "custom">;
export const SUPPORTED_SYSTEMS: readonly SupportedSystem[] = AUTO_ATS_KINDS.filter(
  (kind): kind is SupportedSystem => kind !== "custom",
);

export type Requirement =
  | "resume"
  | "name"
  | "email"
  | "phone"
  | "work_history"
  | "education_row"
  | "inbox"
  | "street"
  | "city"
  | "postal_code";

export const BASELINE_REQUIREMENTS: readonly Requirement[] = [
  "resume",
  "name",
  "email",
  "phone",
  "work_history",
  "education_row",
];

const EXTRA_REQUIREMENTS: Partial<Record<SupportedSystem, readonly Requirement[]>> = {
  workday: ["inbox", "street", "city", "postal_code"],
  oracle: ["inbox"],
  pinpoint: ["street"],
};

export const systemRequirements = (system: SupportedSystem): readonly Requirement[] =>
  EXTRA_REQUIREMENTS[system] ?? [];

export const isSupportedSystem = (kind: unknown): kind is SupportedSystem =>
  typeof kind === "string" && (SUPPORTED_SYSTEMS as readonly string[]).includes(kind);

/** The profile columns the facts are read from. */
export const FACT_COLUMNS =
  "first_name, last_name, email, phone, address_line1, current_city, current_postal_code, " +
  "resume_storage_path, education_level, education, work_experience, " +
  "parsed_work_experience:resume_parsed_data->work_experience, " +
  "parsed_education:resume_parsed_data->education, " +
  "parsed_school:resume_parsed_data->>most_recent_school, " +
  "parsed_degree_field:resume_parsed_data->>most_recent_degree_field";

export interface RoleFacts {
  label: string;
  company: boolean;
  title: boolean;
  start: boolean;
  endOrCurrent: boolean;
  bullets: number;
}

export interface ProfileFacts {
  hasResume: boolean;
  hasName: boolean;
  hasEmail: boolean;
  phoneDigits: number;
  roles: RoleFacts[];
  educationLevelSet: boolean;
  hasEducationRow: boolean;
  inboxActive: boolean;
  inboxLapsed: boolean;
  hasStreet: boolean;
  hasCity: boolean;
  hasPostalCode: boolean;
}

export type FactsRow = Record<string, unknown>;

const filled = (value: unknown): boolean =>
  value !== null && value !== undefined && String(value).trim() !== "";
const trimmed = (value: unknown): string => (typeof value === "string" ? value.trim() : "");
const list = (value: unknown): Record<string, unknown>[] =>
  Array.isArray(value)
    ? value.filter((e): e is Record<string, unknown> => typeof e === "object" && e !== null)
    : [];

function bulletCount(value: unknown): number {
  if (!Array.isArray(value)) return 0;
  return value.filter((b) =>
    typeof b === "string"
      ? b.trim() !== ""
      : typeof b === "object" && b !== null && trimmed((b as { text?: unknown }).text) !== "",
  ).length;
}

function roleFacts(entry: Record<string, unknown>): RoleFacts {
  return {
    label: trimmed(entry.company),
    company: filled(entry.company),
    title: filled(entry.title),
    start: filled(entry.start_date),
    endOrCurrent: entry.is_current === true || filled(entry.end_date),
    bullets: bulletCount(entry.bullets),
  };
}

export function profileFacts(
  row: FactsRow,
  hasResume: boolean,
  inboxStatus: string | null,
): ProfileFacts {
  const own = list(row.work_experience);
  const sortOrder = (e: Record<string, unknown>) =>
    typeof e.sort_order === "number" ? e.sort_order : 0;
  const roles = (
    own.length > 0
      ? [...own].sort((a, b) => sortOrder(a) - sortOrder(b))
      : list(row.parsed_work_experience)
  ).map(roleFacts);
  const ownEducation = list(row.education);
  const education =
    ownEducation.length > 0
      ? ownEducation.map((e) => ({ institution: e.institution, degree: e.degree }))
      : list(row.parsed_education).map((e) => ({
          institution: filled(e.institution) ? e.institution : e.school,
          degree: e.degree,
        }));
  return {
    hasResume: hasResume || trimmed(row.resume_storage_path) !== "",
    hasName: trimmed(row.first_name) !== "" && trimmed(row.last_name) !== "",
    hasEmail: filled(row.email),
    phoneDigits: typeof row.phone === "string" ? row.phone.replace(/\D/g, "").length : 0,
    roles,
    educationLevelSet:
      education.length > 0 ||
      filled(row.education_level) ||
      filled(row.parsed_school) ||
      filled(row.parsed_degree_field),
    hasEducationRow:
      education.length > 0 && education.every((e) => filled(e.institution) && filled(e.degree)),
    inboxActive: inboxStatus === "active",
    inboxLapsed: inboxStatus === "expired",
    hasStreet: filled(row.address_line1),
    hasCity: filled(row.current_city),
    hasPostalCode: filled(row.current_postal_code),
  };
}

export type RoleGap = "company" | "title" | "dates" | "bullet";

export interface MissingItem {
  requirement: Requirement;
  /** For a role with gaps: what it lacks. */
  gaps?: RoleGap[];
  /** The role's company, when it has one. */
  detail?: string;
  /** An inbox that was connected and lapsed. */
  reconnect?: boolean;
}

function missingOf(facts: ProfileFacts, requirement: Requirement): MissingItem[] {
  const one = (missing: boolean): MissingItem[] => (missing ? [{ requirement }] : []);
  switch (requirement) {
    case "resume":
      return one(!facts.hasResume);
    case "name":
      return one(!facts.hasName);
    case "email":
      return one(!facts.hasEmail);
    case "phone":
      return one(!(facts.phoneDigits >= 7 && facts.phoneDigits <= 15));
    case "work_history": {
      if (facts.roles.length === 0) return [{ requirement }];
      const items: MissingItem[] = [];
      for (const role of facts.roles) {
        const gaps: RoleGap[] = [];
        if (!role.company) gaps.push("company");
        if (!role.title) gaps.push("title");
        if (!role.start || !role.endOrCurrent) gaps.push("dates");
        if (role.bullets === 0) gaps.push("bullet");
        if (gaps.length > 0) {
          items.push(
            role.company ? { requirement, gaps, detail: role.label } : { requirement, gaps },
          );
        }
      }
      return items;
    }
    case "education_row":
      return one(facts.educationLevelSet && !facts.hasEducationRow);
    case "inbox":
      return facts.inboxActive
        ? []
        : [{ requirement, ...(facts.inboxLapsed && { reconnect: true }) }];
    case "street":
      return one(!facts.hasStreet);
    case "city":
      return one(!facts.hasCity);
    case "postal_code":
      return one(!facts.hasPostalCode);
  }
}

/** The missing items of the given requirements, in their order. */
export const missingRequirements = (
  facts: ProfileFacts,
  requirements: readonly Requirement[],
): MissingItem[] => requirements.flatMap((r) => missingOf(facts, r));

const NOTE_WORDS: Record<Requirement, string> = {
  inbox: "inbox",
  street: "address",
  city: "address",
  postal_code: "address",
  resume: "resume",
  name: "name",
  email: "email",
  phone: "phone number",
  work_history: "work history",
  education_row: "school and degree",
};

/** "a", "a and b", "a, b and c". */
export function joinWords(words: readonly string[]): string {
  if (words.length <= 1) return words[0] ?? "";
  return `${words.slice(0, -1).join(", ")} and ${words[words.length - 1]}`;
}

/** The job card's note for a posting on a supported system that still lacks something. */
export function lockNoteForKind(facts: ProfileFacts, kind: string | null): string | null {
  if (!isSupportedSystem(kind)) return null;
  const words = [
    ...new Set(
      missingRequirements(facts, systemRequirements(kind)).map((m) => NOTE_WORDS[m.requirement]),
    ),
  ];
  return words.length === 0 ? null : `Needs your ${joinWords(words)} to apply`;
}
