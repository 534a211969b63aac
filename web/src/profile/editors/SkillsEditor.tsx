import { Trash2 } from "lucide-react";
import { useEffect, useState } from "react";
import { Button, Input, Textarea } from "../../shell/kit";
import { RemovableChips, TagAdder } from "./CertificationsEditor";
import { useSaveReport, type EditorProps } from "./editorCommon";
import { skillsSaveFields, validateSkillGroups } from "./listEditorRules";
import { splitTags } from "../profileLists";
import type { CandidateProfileRow } from "../profileRow";
import { RailEditor, useRailList } from "./RailEditor";
import { groupSkills } from "./skillsTaxonomy";

interface EditedGroup {
  key: string;
  label: string;
  items: string[];
}

let groupCounter = 0;
const keyed = (label: string, items: string[]): EditedGroup => ({
  key: `group-${++groupCounter}`,
  label,
  items,
});

function groupsForEditing(row: CandidateProfileRow): EditedGroup[] {
  if (row.skill_groups.length > 0)
    return row.skill_groups.map((g) => keyed(g.label ?? "", [...(g.items ?? [])]));
  if (row.skills.length > 0) return groupSkills(row.skills).map((g) => keyed(g.label, g.items));
  return [];
}

export function SkillsEditor(props: EditorProps) {
  const { open, onClose, row, saving } = props;
  const list = useRailList(open, () => groupsForEditing(row), [row.skill_groups, row.skills]);
  const [languages, setLanguages] = useState<string[]>([]);
  const [languageText, setLanguageText] = useState("");
  useEffect(() => {
    if (open) setLanguages([...row.languages_spoken]);
  }, [open, row.languages_spoken]);
  const { save, footerError } = useSaveReport(props);
  const problem = validateSkillGroups(list.items);
  const group = list.items[list.selected];
  const allItems = list.items.flatMap((g) => g.items);
  return (
    <RailEditor
      open={open}
      onClose={onClose}
      title="Edit skills"
      items={list.items}
      onItems={list.setItems}
      keyOf={(g) => g.key}
      labelOf={(g) => g.label.trim() || "New category"}
      selected={list.selected}
      onSelect={list.setSelected}
      addLabel="Add category"
      onAdd={() => list.add(keyed("", []))}
      onSave={() =>
        void save(
          skillsSaveFields(
            list.items,
            row.skill_groups.length > 0 || row.skills.length > 0,
            languages,
          ),
        )
      }
      saving={saving}
      saveDisabled={saving || problem !== null}
      error={footerError(problem)}
      empty="Add a category to get started."
      header={
        <div className="editor-block">
          <div className="eyebrow">Languages spoken</div>
          <RemovableChips
            items={languages}
            empty="Nothing recorded yet."
            onRemove={(i) => setLanguages((l) => l.filter((_, j) => j !== i))}
          />
          <div className="row-2 row-top">
            <Textarea
              id="sk-languages"
              rows={2}
              placeholder={"Spanish\nMandarin"}
              hint="Paste several at once, separated by commas or new lines, then press Add."
              value={languageText}
              onChange={(e) => setLanguageText(e.target.value)}
            />
            <Button
              size="sm"
              disabled={languageText.trim() === ""}
              onClick={() => {
                setLanguages((l) => [...l, ...splitTags(languageText, l)]);
                setLanguageText("");
              }}
            >
              Add
            </Button>
          </div>
        </div>
      }
    >
      {group && (
        <>
          <Input
            id="sk-label"
            label="Category name"
            placeholder="e.g. Programming Languages"
            value={group.label}
            onChange={(e) => list.update(list.selected, (g) => ({ ...g, label: e.target.value }))}
          />
          <div className="editor-block">
            <div className="eyebrow">Skills</div>
            <RemovableChips
              items={group.items}
              empty="Nothing in this category yet."
              onRemove={(i) =>
                list.update(list.selected, (g) => ({
                  ...g,
                  items: g.items.filter((_, j) => j !== i),
                }))
              }
            />
            <TagAdder
              id="sk-add"
              placeholder="Type a skill and press Enter"
              hint="Paste several at once, separated by commas."
              list={allItems}
              onAdd={(pieces) =>
                list.update(list.selected, (g) => ({ ...g, items: [...g.items, ...pieces] }))
              }
            />
          </div>
          <Button
            variant="danger"
            size="sm"
            iconLeft={<Trash2 size={14} aria-hidden="true" />}
            onClick={() => list.remove(list.selected)}
          >
            Delete this category
          </Button>
        </>
      )}
    </RailEditor>
  );
}
