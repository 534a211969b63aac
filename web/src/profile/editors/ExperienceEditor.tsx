import { BulletList } from "./BulletList";
import { DateRangeFields, type DateRangeConfig } from "./DateRangeFields";
import type { EditorProps } from "./editorCommon";
import { newRole, rolesForEditing, savedRoles, validateRoles } from "./listEditorRules";
import { ListEditor, type ListConfig } from "./ListEditor";
import type { WorkExperienceEntry } from "../profileRow";
import { TextBoxes, type TextBoxConfig } from "./TextBoxes";

const roleLabel = (company: string, title: string) =>
  [company.trim() || "New role", title.trim()].filter(Boolean).join(" · ");

const ROLES: ListConfig<WorkExperienceEntry> = {
  title: "Edit work experience",
  addLabel: "Add experience",
  removeLabel: "Delete this role",
  empty: "Add a role to get started.",
  columns: ["work_experience"],
  read: (row) => rolesForEditing(row.work_experience),
  create: newRole,
  check: validateRoles,
  save: (roles) => ({ work_experience: savedRoles(roles) }),
  keyOf: (r) => r.id,
  labelOf: (r) => roleLabel(r.company ?? "", r.title ?? ""),
};

const ABOUT: TextBoxConfig<WorkExperienceEntry>[] = [
  { id: "xp-company", label: "Company", key: "company" },
  { id: "xp-title", label: "Role", key: "title" },
  { id: "xp-location", label: "Location", key: "location", placeholder: "City, State" },
];

const DATES: DateRangeConfig<WorkExperienceEntry> = {
  idPrefix: "xp",
  startHint: "Never a written month — parsers misread those.",
  ongoing: { key: "is_current", label: "Currently working here" },
  markOrder: true,
};

export function ExperienceEditor(props: EditorProps) {
  return (
    <ListEditor editor={props} config={ROLES}>
      {(role, set) => (
        <>
          <TextBoxes boxes={ABOUT} entry={role} onChange={set} />
          <DateRangeFields entry={role} config={DATES} onChange={set} />
          <BulletList
            title="Responsibilities"
            placeholder="What did this role actually do?"
            addLabel="Add responsibility"
            entry={role}
            onChange={(bullets) => set({ bullets })}
          />
        </>
      )}
    </ListEditor>
  );
}
