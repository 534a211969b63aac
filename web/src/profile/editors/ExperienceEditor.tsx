import { Plus, Trash2 } from "lucide-react";
import { Button, Input, Switch } from "../../shell/kit";
import { useSaveReport, type EditorProps } from "./editorCommon";
import { endsBeforeStart, ENDS_BEFORE_START } from "./fieldRules";
import { newBullet, newRole, rolesForEditing, savedRoles, validateRoles } from "./listEditorRules";
import { moveItem } from "../profileLists";
import { BulletRow, RailEditor, useRailList } from "./RailEditor";

const roleLabel = (company: string, title: string) =>
  [company.trim() || "New role", title.trim()].filter(Boolean).join(" · ");

export function ExperienceEditor(props: EditorProps) {
  const { open, onClose, row, saving } = props;
  const list = useRailList(open, () => rolesForEditing(row.work_experience), [row.work_experience]);
  const { save, footerError } = useSaveReport(props);
  const problem = validateRoles(list.items);
  const role = list.items[list.selected];
  const set = (change: Partial<(typeof list.items)[number]>) =>
    list.update(list.selected, (r) => ({ ...r, ...change }));
  return (
    <RailEditor
      open={open}
      onClose={onClose}
      title="Edit work experience"
      items={list.items}
      onItems={list.setItems}
      keyOf={(r) => r.id}
      labelOf={(r) => roleLabel(r.company ?? "", r.title ?? "")}
      selected={list.selected}
      onSelect={list.setSelected}
      addLabel="Add experience"
      onAdd={() => list.add(newRole())}
      onSave={() => void save({ work_experience: savedRoles(list.items) })}
      saving={saving}
      saveDisabled={saving || problem !== null}
      error={footerError(problem)}
      empty="Add a role to get started."
    >
      {role && (
        <>
          <Input
            id="xp-company"
            label="Company"
            value={role.company ?? ""}
            onChange={(e) => set({ company: e.target.value })}
          />
          <Input
            id="xp-title"
            label="Role"
            value={role.title ?? ""}
            onChange={(e) => set({ title: e.target.value })}
          />
          <Input
            id="xp-location"
            label="Location"
            placeholder="City, State"
            value={role.location ?? ""}
            onChange={(e) => set({ location: e.target.value })}
          />
          <Input
            id="xp-start"
            label="Start date"
            placeholder="YYYY-MM or YYYY"
            hint="Never a written month — parsers misread those."
            value={role.start_date ?? ""}
            onChange={(e) => set({ start_date: e.target.value })}
          />
          <Input
            id="xp-end"
            label="End date"
            placeholder="YYYY-MM or YYYY"
            disabled={role.is_current}
            error={
              !role.is_current && endsBeforeStart(role.start_date, role.end_date)
                ? ENDS_BEFORE_START
                : undefined
            }
            value={role.end_date ?? ""}
            onChange={(e) => set({ end_date: e.target.value })}
          />
          <Switch
            label="Currently working here"
            checked={role.is_current}
            onChange={(v) => set({ is_current: v })}
          />
          <div className="editor-block">
            <div className="eyebrow">Responsibilities</div>
            {role.bullets.map((b, i) => (
              <BulletRow
                key={b.id}
                text={b.text}
                placeholder="What did this role actually do?"
                first={i === 0}
                last={i === role.bullets.length - 1}
                onText={(text) =>
                  set({ bullets: role.bullets.map((x, j) => (j === i ? { ...x, text } : x)) })
                }
                onMove={(step) => set({ bullets: moveItem(role.bullets, i, i + step) })}
                onRemove={() => set({ bullets: role.bullets.filter((_, j) => j !== i) })}
              />
            ))}
            <Button
              size="sm"
              iconLeft={<Plus size={14} aria-hidden="true" />}
              onClick={() => set({ bullets: [...role.bullets, newBullet(role.id)] })}
            >
              Add responsibility
            </Button>
          </div>
          <Button
            variant="danger"
            size="sm"
            iconLeft={<Trash2 size={14} aria-hidden="true" />}
            onClick={() => list.remove(list.selected)}
          >
            Delete this role
          </Button>
        </>
      )}
    </RailEditor>
  );
}
