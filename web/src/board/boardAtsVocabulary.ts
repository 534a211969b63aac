// The application-system kinds the board filters by, in the ATS menu's order.

export const AUTO_KINDS = [
  "greenhouse",
  "ashby",
  "workable",
  "bamboohr",
  "rippling",
  "pinpoint",
  "recruitee",
  "workday",
  "smartrecruiters",
  "jazzhr",
  "lever",
  "oracle",
  "custom",
] as const;

export const MANUAL_KINDS = [
  "paylocity",
  "icims",
  "dayforce",
  "eightfold",
  "careersite",
  "avature",
  "successfactors",
  "taleo",
  "radancy",
] as const;

export const ALL_ATS_KINDS: readonly string[] = [...AUTO_KINDS, ...MANUAL_KINDS];

const LABELS: Record<string, string> = {
  greenhouse: "Greenhouse",
  ashby: "Ashby",
  workable: "Workable",
  bamboohr: "BambooHR",
  rippling: "Rippling",
  pinpoint: "Pinpoint",
  recruitee: "Recruitee",
  workday: "Workday",
  smartrecruiters: "SmartRecruiters",
  jazzhr: "JazzHR",
  lever: "Lever",
  oracle: "Oracle",
  custom: "Company site (auto)",
  paylocity: "Paylocity",
  icims: "iCIMS",
  dayforce: "Dayforce",
  eightfold: "Eightfold",
  careersite: "Company site",
  avature: "Avature",
  successfactors: "SuccessFactors",
  taleo: "Taleo",
  radancy: "Radancy",
};

/** A kind's label; a value that is no known kind is shown unchanged. */
export const atsLabel = (kind: string): string => LABELS[kind] ?? kind;

export const isManualKind = (kind: string): boolean =>
  (MANUAL_KINDS as readonly string[]).includes(kind);
