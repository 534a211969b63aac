import { DateRangeFields, type DateRangeConfig } from "./DateRangeFields";
import type { EditorProps } from "./editorCommon";
import { newEducation, savedEducation, validateEducation } from "./listEditorRules";
import { ListEditor, type ListConfig } from "./ListEditor";
import { bySortOrder } from "../profileLists";
import type { EducationEntry } from "../profileRow";
import { TextBoxes, type TextBoxConfig } from "./TextBoxes";

const ENTRIES: ListConfig<EducationEntry> = {
  title: "Edit education",
  addLabel: "Add education",
  removeLabel: "Delete this entry",
  empty: "Add an entry to get started.",
  columns: ["education"],
  read: (row) => bySortOrder(row.education).map((e) => ({ ...e })),
  create: newEducation,
  check: validateEducation,
  save: (entries) => ({ education: savedEducation(entries) }),
  keyOf: (e) => e.id,
  labelOf: (e) => (e.institution ?? "").trim() || "New entry",
};

/** The boxes above the dates. */
const ABOUT: TextBoxConfig<EducationEntry>[] = [
  { id: "ed-inst", label: "Institution", key: "institution" },
  { id: "ed-degree", label: "Degree", key: "degree", placeholder: "MS, BSc, PhD…" },
  { id: "ed-field", label: "Field of study", key: "field_of_study" },
];

const DATES: DateRangeConfig<EducationEntry> = {
  idPrefix: "ed",
  endHint: "A bare year is kept as a year — the resume never invents a month.",
  markOrder: true,
};

/** The boxes below the dates. */
const DETAILS: TextBoxConfig<EducationEntry>[] = [
  {
    id: "ed-gpa",
    label: "GPA",
    key: "gpa",
    placeholder: "3.85/4.0",
    hint: "Include the scale, like 3.85/4.0 or 9.48/10. Forms often require one for each degree.",
  },
  { id: "ed-honors", label: "Honors", key: "honors", placeholder: "cum laude" },
  {
    id: "ed-logo",
    label: "Logo URL",
    key: "logo_url",
    placeholder: "https://…",
    hint: "Optional. Schools have no logo source of ours, so paste one or keep the monogram.",
  },
];

const entryBoxes = (entry: EducationEntry, set: (change: Partial<EducationEntry>) => void) => (
  <>
    <TextBoxes boxes={ABOUT} entry={entry} onChange={set} />
    <DateRangeFields entry={entry} config={DATES} onChange={set} />
    <TextBoxes boxes={DETAILS} entry={entry} onChange={set} />
  </>
);

export function EducationEditor(props: EditorProps) {
  return (
    <ListEditor editor={props} config={ENTRIES}>
      {entryBoxes}
    </ListEditor>
  );
}
