import { useEffect, useState } from "react";
import { Button, Input, Textarea } from "../../shell/kit";
import type { EditorProps } from "./editorCommon";
import { skillsSaveFields, validateSkillGroups } from "./listEditorRules";
import { ListEditor, type ListConfig } from "./ListEditor";
import { splitTags } from "../profileLists";
import type { CandidateProfileRow } from "../profileRow";
import { groupSkills } from "./skillsTaxonomy";
import { RemovableChips, TagBlock, type TagAdderConfig } from "./TagFields";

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

/** The groups' list; what is saved also carries the spoken languages, so the editor adds it. */
const GROUPS: Omit<ListConfig<EditedGroup>, "save"> = {
  title: "Edit skills",
  addLabel: "Add category",
  removeLabel: "Delete this category",
  empty: "Add a category to get started.",
  columns: ["skill_groups", "skills"],
  read: groupsForEditing,
  create: () => keyed("", []),
  check: validateSkillGroups,
  keyOf: (g) => g.key,
  labelOf: (g) => g.label.trim() || "New category",
};

const SKILL: TagAdderConfig = {
  id: "sk-add",
  placeholder: "Type a skill and press Enter",
  hint: "Paste several at once, separated by commas.",
};

export function SkillsEditor(props: EditorProps) {
  const { open, row } = props;
  const [languages, setLanguages] = useState<string[]>([]);
  const [languageText, setLanguageText] = useState("");
  useEffect(() => {
    if (open) setLanguages([...row.languages_spoken]);
  }, [open, row.languages_spoken]);
  const openedWithSkills = row.skill_groups.length > 0 || row.skills.length > 0;
  const config: ListConfig<EditedGroup> = {
    ...GROUPS,
    save: (groups) => skillsSaveFields(groups, openedWithSkills, languages),
  };
  const header = (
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
  );
  return (
    <ListEditor editor={props} config={config} header={header}>
      {(group, set, groups) => (
        <>
          <Input
            id="sk-label"
            label="Category name"
            placeholder="e.g. Programming Languages"
            value={group.label}
            onChange={(e) => set({ label: e.target.value })}
          />
          <TagBlock
            title="Skills"
            items={group.items}
            known={groups.flatMap((g) => g.items)}
            empty="Nothing in this category yet."
            adder={SKILL}
            onChange={(items) => set({ items })}
          />
        </>
      )}
    </ListEditor>
  );
}
