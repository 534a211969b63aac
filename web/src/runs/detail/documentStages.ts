// The six stages of writing a run's documents, and their state, from the lane's document facts.

export interface DocumentStageFacts {
  variantName?: string | null;
  resumeSource?: string | null;
  resumeCoverage?: number | null;
  resumeModel?: string | null;
  projects?: { ids: string[]; names: string[] } | null;
  letterSkipped?: boolean | null;
  letterOnDemand?: boolean | null;
  letterWords?: number | null;
}

export type StageState = "done" | "active" | "skipped" | "pending";

export interface DocumentStage {
  label: string;
  state: StageState;
  detail: string | null;
}

export function resumeDone(facts: DocumentStageFacts): boolean {
  return (
    (facts.resumeCoverage !== undefined && facts.resumeCoverage !== null) ||
    facts.resumeSource === "uploaded"
  );
}

export function documentStages(facts: DocumentStageFacts, costsVisible: boolean): DocumentStage[] {
  const variant = facts.variantName ? facts.variantName : null;
  const resume = resumeDone(facts);
  let resumeDetail: string | null = null;
  if (facts.resumeSource === "uploaded") resumeDetail = "uploaded resume, sent as it is";
  else if (resume) {
    resumeDetail = `coverage ${facts.resumeCoverage ?? "—"}%`;
    if (costsVisible && facts.resumeModel) resumeDetail += ` · ${facts.resumeModel}`;
  }
  const projects = facts.projects;
  const letterDone = typeof facts.letterWords === "number";
  const letterState: StageState = facts.letterSkipped
    ? "skipped"
    : letterDone
      ? "done"
      : variant
        ? "active"
        : "pending";
  return [
    { label: "Read the posting", state: "done", detail: null },
    {
      label: "Choose the story",
      state: variant ? "done" : "active",
      detail: variant ? `“${variant}”` : null,
    },
    {
      label: "Write the resume",
      state: resume ? "done" : variant ? "active" : "pending",
      detail: resumeDetail,
    },
    {
      label: "Projects",
      state: !projects ? "pending" : projects.ids.length ? "done" : "skipped",
      detail: !projects
        ? null
        : projects.ids.length
          ? `${projects.ids.length} picked (${projects.names.join(", ")})`
          : "none relevant, section skipped",
    },
    {
      label: "Write the cover letter",
      state: letterState,
      detail: facts.letterSkipped
        ? facts.letterOnDemand
          ? "only if the form requires one"
          : "off in settings"
        : letterDone
          ? `${facts.letterWords} words`
          : null,
    },
    {
      label: "Render the PDFs",
      state: resume && (letterDone || !!facts.letterSkipped) ? "active" : "pending",
      detail: null,
    },
  ];
}

export const SKETCH_LINE_WIDTHS = [92, 64, 78, 84, 58, 88, 72, 40, 81, 66, 74, 52];
