import { Trash2 } from "lucide-react";
import { Button, Input } from "../../shell/kit";
import { useSaveReport, type EditorProps } from "./editorCommon";
import { endsBeforeStart, ENDS_BEFORE_START } from "./fieldRules";
import { newEducation, savedEducation, validateEducation } from "./listEditorRules";
import { bySortOrder } from "../profileLists";
import type { EducationEntry } from "../profileRow";
import { RailEditor, useRailList } from "./RailEditor";

const FIELDS: Array<{
  id: string;
  label: string;
  key: keyof EducationEntry;
  placeholder?: string;
  hint?: string;
}> = [
  { id: "ed-inst", label: "Institution", key: "institution" },
  { id: "ed-degree", label: "Degree", key: "degree", placeholder: "MS, BSc, PhD…" },
  { id: "ed-field", label: "Field of study", key: "field_of_study" },
  { id: "ed-start", label: "Start date", key: "start_date", placeholder: "YYYY-MM or YYYY" },
  {
    id: "ed-end",
    label: "End date",
    key: "end_date",
    placeholder: "YYYY-MM or YYYY",
    hint: "A bare year is kept as a year — the resume never invents a month.",
  },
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

export function EducationEditor(props: EditorProps) {
  const { open, onClose, row, saving } = props;
  const list = useRailList(open, () => bySortOrder(row.education).map((e) => ({ ...e })), [
    row.education,
  ]);
  const { save, footerError } = useSaveReport(props);
  const problem = validateEducation(list.items);
  const entry = list.items[list.selected];
  return (
    <RailEditor
      open={open}
      onClose={onClose}
      title="Edit education"
      items={list.items}
      onItems={list.setItems}
      keyOf={(e) => e.id}
      labelOf={(e) => (e.institution ?? "").trim() || "New entry"}
      selected={list.selected}
      onSelect={list.setSelected}
      addLabel="Add education"
      onAdd={() => list.add(newEducation())}
      onSave={() => void save({ education: savedEducation(list.items) })}
      saving={saving}
      saveDisabled={saving || problem !== null}
      error={footerError(problem)}
      empty="Add an entry to get started."
    >
      {entry && (
        <>
          {FIELDS.map((f) => (
            <Input
              key={f.id}
              id={f.id}
              label={f.label}
              placeholder={f.placeholder}
              hint={f.hint}
              error={
                f.key === "end_date" && endsBeforeStart(entry.start_date, entry.end_date)
                  ? ENDS_BEFORE_START
                  : undefined
              }
              value={typeof entry[f.key] === "string" ? (entry[f.key] as string) : ""}
              onChange={(e) =>
                list.update(list.selected, (x) => ({ ...x, [f.key]: e.target.value }))
              }
            />
          ))}
          <Button
            variant="danger"
            size="sm"
            iconLeft={<Trash2 size={14} aria-hidden="true" />}
            onClick={() => list.remove(list.selected)}
          >
            Delete this entry
          </Button>
        </>
      )}
    </RailEditor>
  );
}
