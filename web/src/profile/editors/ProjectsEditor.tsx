import { Plus, Trash2 } from "lucide-react";
import { Button, Input, Switch, Textarea } from "../../shell/kit";
import { RemovableChips, TagAdder } from "./CertificationsEditor";
import { useSaveReport, type EditorProps } from "./editorCommon";
import { newBullet } from "./listEditorRules";
import { moveItem } from "../profileLists";
import {
  missingRepoWarning,
  newProject,
  normalizeProjects,
  PROJECT_LIMITS,
  projectFromStored,
  sortProjects,
  validateProjects,
  type ProjectEntry,
} from "./projectRules";
import { BulletRow, RailEditor, useRailList } from "./RailEditor";

export function ProjectsEditor(props: EditorProps) {
  const { open, onClose, row, saving } = props;
  const list = useRailList(open, () => sortProjects(row.projects.map(projectFromStored)), [
    row.projects,
  ]);
  const { save, footerError } = useSaveReport(props);
  const problem = validateProjects(list.items);
  const project = list.items[list.selected];
  const set = (change: Partial<ProjectEntry>) =>
    list.update(list.selected, (p) => ({ ...p, ...change }));
  const described = project ? (project.description ?? "").trim().length : 0;
  return (
    <RailEditor
      open={open}
      onClose={onClose}
      title="Edit projects"
      items={list.items}
      onItems={list.setItems}
      keyOf={(p) => p.id}
      labelOf={(p) => p.name.trim() || "New project"}
      selected={list.selected}
      onSelect={list.setSelected}
      addLabel="Add project"
      onAdd={() => list.add(newProject())}
      onSave={() => void save({ projects: normalizeProjects(list.items) })}
      saving={saving}
      saveDisabled={saving || problem !== null}
      error={footerError(problem)}
      empty="Add a project to get started. Up to 25, each with a repo link and your own bullets."
    >
      {project && (
        <>
          <Input
            id="pj-name"
            label="Name"
            placeholder="RAG evaluation harness"
            value={project.name}
            onChange={(e) => set({ name: e.target.value })}
          />
          <Input
            id="pj-url"
            label="Repository link"
            placeholder="https://github.com/you/project"
            value={project.url ?? ""}
            onChange={(e) => set({ url: e.target.value })}
          />
          {missingRepoWarning(project) && (
            <p className="text-warn t-13">{missingRepoWarning(project)}</p>
          )}
          <Input
            id="pj-demo"
            label="Demo link"
            placeholder="https://project.example.com"
            hint="Optional."
            value={project.demo_url ?? ""}
            onChange={(e) => set({ demo_url: e.target.value })}
          />
          <Input
            id="pj-start"
            label="Start date"
            placeholder="YYYY-MM or YYYY"
            hint="Never a written month. Parsers misread those."
            value={project.start_date ?? ""}
            onChange={(e) => set({ start_date: e.target.value })}
          />
          <Input
            id="pj-end"
            label="End date"
            placeholder="YYYY-MM or YYYY"
            disabled={project.is_ongoing}
            value={project.end_date ?? ""}
            onChange={(e) => set({ end_date: e.target.value })}
          />
          <Switch
            label="Still working on it"
            checked={project.is_ongoing}
            onChange={(v) => set({ is_ongoing: v })}
          />
          <Textarea
            id="pj-description"
            label="Description"
            rows={3}
            placeholder="What it is and why you built it. Context for choosing it; never printed on the resume."
            hint={`${described} / 600`}
            error={
              described > PROJECT_LIMITS.description
                ? `${described} / 600: over the limit.`
                : undefined
            }
            value={project.description ?? ""}
            onChange={(e) => set({ description: e.target.value })}
          />
          <div className="editor-block">
            <div className="eyebrow">Tech</div>
            <RemovableChips
              items={project.tech}
              empty="Nothing listed yet."
              onRemove={(i) => set({ tech: project.tech.filter((_, j) => j !== i) })}
            />
            <TagAdder
              id="pj-tech"
              placeholder="Type a technology and press Enter"
              hint="Paste several at once, separated by commas. Up to 15."
              list={project.tech}
              disabled={project.tech.length >= PROJECT_LIMITS.technologies}
              onAdd={(pieces) => set({ tech: [...project.tech, ...pieces] })}
            />
          </div>
          <div className="editor-block">
            <div className="eyebrow">Bullets</div>
            <p className="text-muted t-13">
              Your own words about what you built. Each application rewrites one or two of these for
              the posting and never claims more than they say.
            </p>
            {project.bullets.map((b, i) => (
              <BulletRow
                key={b.id}
                text={b.text}
                placeholder="What did you build, and what did it do?"
                first={i === 0}
                last={i === project.bullets.length - 1}
                onText={(text) =>
                  set({ bullets: project.bullets.map((x, j) => (j === i ? { ...x, text } : x)) })
                }
                onMove={(step) => set({ bullets: moveItem(project.bullets, i, i + step) })}
                onRemove={() => set({ bullets: project.bullets.filter((_, j) => j !== i) })}
              />
            ))}
            <Button
              size="sm"
              iconLeft={<Plus size={14} aria-hidden="true" />}
              disabled={project.bullets.length >= PROJECT_LIMITS.bullets}
              onClick={() => set({ bullets: [...project.bullets, newBullet(project.id)] })}
            >
              Add bullet
            </Button>
          </div>
          <Button
            variant="danger"
            size="sm"
            iconLeft={<Trash2 size={14} aria-hidden="true" />}
            onClick={() => list.remove(list.selected)}
          >
            Delete this project
          </Button>
        </>
      )}
    </RailEditor>
  );
}
