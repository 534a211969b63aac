// The applicant tracking systems the product tells apart, in the order of the board's filter
// menu, with their labels and whether the worker applies there by itself.

export type AtsMode = "auto" | "manual";

export const ATS_KINDS = [
  { value: "greenhouse", label: "Greenhouse", mode: "auto" },
  { value: "ashby", label: "Ashby", mode: "auto" },
  { value: "workable", label: "Workable", mode: "auto" },
  { value: "bamboohr", label: "BambooHR", mode: "auto" },
  { value: "rippling", label: "Rippling", mode: "auto" },
  { value: "pinpoint", label: "Pinpoint", mode: "auto" },
  { value: "recruitee", label: "Recruitee", mode: "auto" },
  { value: "workday", label: "Workday", mode: "auto" },
  { value: "smartrecruiters", label: "SmartRecruiters", mode: "auto" },
  { value: "jazzhr", label: "JazzHR", mode: "auto" },
  { value: "lever", label: "Lever", mode: "auto" },
  { value: "oracle", label: "Oracle", mode: "auto" },
  { value: "custom", label: "Company site (auto)", mode: "auto" },
  { value: "paylocity", label: "Paylocity", mode: "manual" },
  { value: "icims", label: "iCIMS", mode: "manual" },
  { value: "dayforce", label: "Dayforce", mode: "manual" },
  { value: "eightfold", label: "Eightfold", mode: "manual" },
  { value: "careersite", label: "Company site", mode: "manual" },
  { value: "avature", label: "Avature", mode: "manual" },
  { value: "successfactors", label: "SuccessFactors", mode: "manual" },
  { value: "taleo", label: "Taleo", mode: "manual" },
  { value: "radancy", label: "Radancy", mode: "manual" },
] as const;

export type AtsKind = (typeof ATS_KINDS)[number]["value"];
export type AutoAtsKind = Extract<(typeof ATS_KINDS)[number], { mode: "auto" }>["value"];
export type ManualAtsKind = Extract<(typeof ATS_KINDS)[number], { mode: "manual" }>["value"];

export const AUTO_ATS_KINDS = ATS_KINDS.filter((kind) => kind.mode === "auto").map(
  (kind) => kind.value,
) as readonly AutoAtsKind[];
export const MANUAL_ATS_KINDS = ATS_KINDS.filter((kind) => kind.mode === "manual").map(
  (kind) => kind.value,
) as readonly ManualAtsKind[];

const labels = new Map<string, string>(ATS_KINDS.map((kind) => [kind.value, kind.label]));

/** The label of a kind; a value outside the vocabulary is shown as it is. */
export function atsLabel(value: string): string {
  return labels.get(value) ?? value;
}

/** One company career site the service supports, as the backend lists it. */
export interface CustomAtsSite {
  host: string;
  posting_path: string;
  apply_mode: AtsMode;
  needs_mailbox: boolean;
}
