import { Textarea } from "../../shell/kit";
import { BulletList } from "./BulletList";
import { DateRangeFields, type DateRangeConfig } from "./DateRangeFields";
import type { EditorProps } from "./editorCommon";
import { ListEditor, type ListConfig } from "./ListEditor";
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
import { TagBlock, type TagAdderConfig } from "./TagFields";
import { TextBoxes, type TextBoxConfig } from "./TextBoxes";

const PROJECTS: ListConfig<ProjectEntry> = {
  title: "Edit projects",
  addLabel: "Add project",
  removeLabel: "Delete this project",
  empty: "Add a project to get started. Up to 25, each with a repo link and your own bullets.",
  columns: ["projects"],
  read: (row) => sortProjects(row.projects.map(projectFromStored)),
  create: newProject,
  check: validateProjects,
  save: (projects) => ({ projects: normalizeProjects(projects) }),
  keyOf: (p) => p.id,
  labelOf: (p) => p.name.trim() || "New project",
};

const LINKS: TextBoxConfig<ProjectEntry>[] = [
  { id: "pj-name", label: "Name", key: "name", placeholder: "RAG evaluation harness" },
  {
    id: "pj-url",
    label: "Repository link",
    key: "url",
    placeholder: "https://github.com/you/project",
  },
];

const DEMO: TextBoxConfig<ProjectEntry>[] = [
  {
    id: "pj-demo",
    label: "Demo link",
    key: "demo_url",
    placeholder: "https://project.example.com",
    hint: "Optional.",
  },
];

const DATES: DateRangeConfig<ProjectEntry> = {
  idPrefix: "pj",
  startHint: "Never a written month. Parsers misread those.",
  ongoing: { key: "is_ongoing", label: "Still working on it" },
};

const TECH: TagAdderConfig = {
  id: "pj-tech",
  placeholder: "Type a technology and press Enter",
  hint: "Paste several at once, separated by commas. Up to 15.",
};

export function ProjectsEditor(props: EditorProps) {
  return (
    <ListEditor editor={props} config={PROJECTS}>
      {(project, set) => {
        const described = (project.description ?? "").trim().length;
        return (
          <>
            <TextBoxes boxes={LINKS} entry={project} onChange={set} />
            {missingRepoWarning(project) && (
              <p className="text-warn t-13">{missingRepoWarning(project)}</p>
            )}
            <TextBoxes boxes={DEMO} entry={project} onChange={set} />
            <DateRangeFields entry={project} config={DATES} onChange={set} />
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
            <TagBlock
              title="Tech"
              items={project.tech}
              full={project.tech.length >= PROJECT_LIMITS.technologies}
              empty="Nothing listed yet."
              adder={TECH}
              onChange={(tech) => set({ tech })}
            />
            <BulletList
              title="Bullets"
              intro="Your own words about what you built. Each application rewrites one or two of these for the posting and never claims more than they say."
              placeholder="What did you build, and what did it do?"
              addLabel="Add bullet"
              entry={project}
              onChange={(bullets) => set({ bullets })}
              max={PROJECT_LIMITS.bullets}
            />
          </>
        );
      }}
    </ListEditor>
  );
}
