// The screening editor: its copy of the row, its checks and the patch it saves.

import { lines, linesOf, textOrNull } from "./editorCommon";
import { newLocalId } from "../profileLists";
import type { CandidateProfileRow, Reference } from "../profileRow";
import { toTri, type TriValue } from "../vocabularies";

export const SCREENING_SINGLES = [
  "over_18",
  "background_check_consent",
  "drug_test_consent",
  "criminal_record",
  "driver_license",
  "non_compete_active",
  "willing_to_work_weekends",
  "willing_to_work_overtime",
  "work_type_preference",
  "how_did_you_hear",
] as const;

export const DISCLOSURES = [
  ["political_contributions", "political_contributions_detail"],
  ["securities_disciplinary_history", "securities_disciplinary_detail"],
  ["outside_business_activities", "outside_business_activities_detail"],
] as const;

export interface ScreeningForm {
  singles: Record<string, unknown>;
  employers: string;
  references: Reference[];
  disclosures: Record<string, unknown>;
  details: Record<string, string>;
  military: Record<string, unknown>;
  relatives: TriValue;
  relativesText: string;
  licenses: TriValue;
  licensesText: string;
}

const REFERENCE_FIELDS = ["name", "relationship", "company", "email", "phone"] as const;
const blankToNull = (v: unknown) => (typeof v === "string" && v.trim() !== "" ? v : null);

export const newReference = (): Reference => ({
  id: newLocalId("ref"),
  name: null,
  relationship: null,
  company: null,
  email: null,
  phone: null,
});

export const referenceHasContent = (ref: Reference) =>
  REFERENCE_FIELDS.some((f) => typeof ref[f] === "string" && ref[f]!.trim() !== "");

const listAnswer = (value: unknown): TriValue =>
  value === null || value === undefined
    ? "unanswered"
    : Array.isArray(value) && value.length > 0
      ? "yes"
      : "no";

export function screeningFromRow(row: CandidateProfileRow): ScreeningForm {
  const singles: Record<string, unknown> = {};
  for (const c of SCREENING_SINGLES) singles[c] = row[c] ?? null;
  const disclosures: Record<string, unknown> = {};
  const details: Record<string, string> = {};
  for (const [answer, detail] of DISCLOSURES) {
    disclosures[answer] = row[answer] ?? null;
    details[detail] = typeof row[detail] === "string" ? (row[detail] as string) : "";
  }
  const refs = Array.isArray(row.references_list) ? row.references_list : [];
  return {
    singles,
    employers: linesOf(row.previously_employed_at),
    references: refs
      .filter((r) => r && typeof r === "object")
      .map((r) => ({
        id: typeof r.id === "string" && r.id.trim() ? r.id : newLocalId("ref"),
        name: blankToNull(r.name),
        relationship: blankToNull(r.relationship),
        company: blankToNull(r.company),
        email: blankToNull(r.email),
        phone: blankToNull(r.phone),
      })),
    disclosures,
    details,
    military: {
      military_spouse: row.military_spouse ?? null,
      national_guard_or_reserves: row.national_guard_or_reserves ?? null,
    },
    relatives: listAnswer(row.relatives_employed_at),
    relativesText: linesOf(row.relatives_employed_at),
    licenses: listAnswer(row.securities_licenses),
    licensesText: linesOf(row.securities_licenses),
  };
}

const cut = (text: string, max: number) => text.trim().slice(0, max);
const cutLines = (text: string, max: number) =>
  lines(
    lines(text)
      .map((l) => cut(l, max))
      .join("\n"),
  );

export function screeningProblem(form: ScreeningForm): string | null {
  const refs = form.references.filter(referenceHasContent).length;
  if (refs > 10) return `Keep references to 10. Remove ${refs - 10}.`;
  const employers = lines(form.employers).length;
  if (employers > 50) return `Keep past employers to 50. There are ${employers}.`;
  const relatives = lines(form.relativesText).length;
  const licenses = lines(form.licensesText).length;
  if (form.relatives === "yes" && relatives === 0)
    return "List where the relatives or friends work, or answer No.";
  if (form.licenses === "yes" && licenses === 0)
    return "List the securities licenses held, or answer No.";
  if (form.relatives === "yes" && relatives > 50) {
    return `Keep employers with a relative or friend to 50. There are ${relatives}.`;
  }
  if (form.licenses === "yes" && licenses > 20)
    return `Keep securities licenses to 20. There are ${licenses}.`;
  for (const [answer, detail] of DISCLOSURES) {
    if (form.disclosures[answer] === true && (form.details[detail] ?? "").trim().length > 2000) {
      return "Keep each explanation to 2000 characters.";
    }
  }
  return null;
}

function listPatch(answer: TriValue, text: string, max: number): string[] | null {
  if (answer === "unanswered") return null;
  if (answer === "no") return [];
  const kept = cutLines(text, 120).slice(0, max);
  return kept.length > 0 ? kept : null;
}

export function screeningPatch(form: ScreeningForm): Record<string, unknown> {
  const patch: Record<string, unknown> = { ...form.singles };
  patch.how_did_you_hear = textOrNull(cut(String(form.singles.how_did_you_hear ?? ""), 120));
  patch.previously_employed_at = cutLines(form.employers, 120).slice(0, 50);
  patch.references_list = form.references
    .filter(referenceHasContent)
    .slice(0, 10)
    .map((ref) => {
      const out: Record<string, unknown> = { id: ref.id };
      for (const f of REFERENCE_FIELDS) out[f] = textOrNull(cut(ref[f] ?? "", 200));
      return out;
    });
  for (const [answer, detail] of DISCLOSURES) {
    patch[answer] = form.disclosures[answer] ?? null;
    patch[detail] =
      form.disclosures[answer] === true ? textOrNull(cut(form.details[detail] ?? "", 2000)) : null;
  }
  Object.assign(patch, form.military);
  patch.relatives_employed_at = listPatch(form.relatives, form.relativesText, 50);
  patch.securities_licenses = listPatch(form.licenses, form.licensesText, 20);
  return patch;
}

export { toTri };
