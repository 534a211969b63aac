// The project library: its limits, the checks before a save, the form that is saved, and which
// project links may be opened.

import { newLocalId, uniqueTexts } from "../profileLists";
import { isYearMonth } from "../profileDates";

export interface ProjectBullet {
  id: string;
  text: string;
}

export interface ProjectEntry {
  id: string;
  name: string;
  url: string | null;
  demo_url: string | null;
  description: string | null;
  bullets: ProjectBullet[];
  tech: string[];
  start_date: string | null;
  end_date: string | null;
  is_ongoing: boolean;
  sort_order: number;
}

export const PROJECT_LIMITS = Object.freeze({
  projects: 25,
  name: 80,
  link: 300,
  description: 600,
  bullets: 6,
  bullet: 300,
  technologies: 15,
  technology: 40,
});

export function newProject(): ProjectEntry {
  return {
    id: newLocalId("project"),
    name: "",
    url: null,
    demo_url: null,
    description: null,
    bullets: [],
    tech: [],
    start_date: null,
    end_date: null,
    is_ongoing: false,
    sort_order: 0,
  };
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");

export function isProjectLink(address: unknown): boolean {
  const trimmed = text(address).trim();
  return trimmed.length <= PROJECT_LIMITS.link && /^https?:\/\/\S+$/i.test(trimmed);
}

export function shortLink(address: string): string {
  return address
    .trim()
    .replace(/^https?:\/\//i, "")
    .replace(/^www\./i, "")
    .replace(/\/$/, "");
}

export const uniqueTech = (list: readonly unknown[]): string[] => uniqueTexts(list);

export function sortProjects<T extends { sort_order?: unknown }>(projects: readonly T[]): T[] {
  const order = (p: T) => (typeof p.sort_order === "number" ? p.sort_order : 0);
  return [...projects].sort((a, b) => order(a) - order(b));
}

export function missingRepoWarning(project: Pick<ProjectEntry, "url" | "name">): string | null {
  if (text(project.url).trim() !== "") return null;
  const name = text(project.name).trim() || "An untitled project";
  return `${name} has no repository link. It still saves for private or client work, but it will not appear on generated resumes.`;
}

/** Month number of a stored date; a bare year is January as a start, December as an end. */
function monthOf(value: string, asEnd: boolean): number {
  const [year, month] = value.split("-");
  return Number(year) * 12 + (month ? Number(month) - 1 : asEnd ? 11 : 0);
}

function projectProblem(project: ProjectEntry, seenIds: Set<string>): string | null {
  const name = text(project.name).trim();
  if (name === "") return "A project is missing its name.";
  if (name.length > PROJECT_LIMITS.name) return `"${name}" has a name longer than 80 characters.`;
  const id = text(project.id).trim();
  if (id === "") return "A project is missing its id.";
  if (seenIds.has(id)) return `Two projects share the id ${id}.`;
  seenIds.add(id);
  if (text(project.url).trim() !== "" && !isProjectLink(project.url)) {
    return `The repository link for ${name} must start with http:// or https:// and contain no spaces.`;
  }
  if (text(project.demo_url).trim() !== "" && !isProjectLink(project.demo_url)) {
    return `The demo link for ${name} must start with http:// or https:// and contain no spaces.`;
  }
  if (text(project.description).trim().length > PROJECT_LIMITS.description) {
    return `The description for ${name} is over 600 characters.`;
  }
  const ongoing = project.is_ongoing === true;
  const start = text(project.start_date).trim();
  const end = ongoing ? "" : text(project.end_date).trim();
  if (!isYearMonth(start) || !isYearMonth(end)) return `Dates for ${name} must be YYYY-MM or YYYY.`;
  if (start && end && monthOf(end, true) < monthOf(start, false)) {
    return `${name} ends before it starts. Fix the dates or mark it ongoing.`;
  }
  const bullets = (project.bullets ?? []).filter((b) => text(b.text).trim() !== "");
  if (bullets.length === 0)
    return `${name} needs at least one bullet. Bullets are what the resume rewrites.`;
  if (bullets.length > PROJECT_LIMITS.bullets) return `${name} holds at most 6 bullets.`;
  if (bullets.some((b) => b.text.trim().length > PROJECT_LIMITS.bullet)) {
    return `A bullet for ${name} is over 300 characters.`;
  }
  if (bullets.some((b) => text(b.id).trim() === ""))
    return `A bullet in ${name} is missing its id.`;
  const tech = uniqueTech(project.tech ?? []);
  if (tech.length > PROJECT_LIMITS.technologies) return `${name} lists more than 15 technologies.`;
  if (tech.some((t) => t.length > PROJECT_LIMITS.technology)) {
    return `A technology on ${name} is over 40 characters.`;
  }
  return null;
}

export function validateProjects(projects: readonly ProjectEntry[]): string | null {
  if (projects.length > PROJECT_LIMITS.projects) {
    return "A library holds at most 25 projects. Remove one to add another.";
  }
  const seen = new Set<string>();
  for (const project of projects) {
    const problem = projectProblem(project, seen);
    if (problem) return problem;
  }
  return null;
}

const orNull = (value: unknown): string | null => text(value).trim() || null;

export function normalizeProjects(projects: readonly ProjectEntry[]): ProjectEntry[] {
  return projects.map((p, index) => {
    const ongoing = p.is_ongoing === true;
    return {
      id: text(p.id).trim(),
      name: text(p.name).trim(),
      url: orNull(p.url),
      demo_url: orNull(p.demo_url),
      description: orNull(p.description),
      bullets: (p.bullets ?? [])
        .filter((b) => text(b.text).trim() !== "")
        .map((b) => ({ id: text(b.id).trim(), text: b.text.trim() })),
      tech: uniqueTech(p.tech ?? []),
      start_date: orNull(p.start_date),
      end_date: ongoing ? null : orNull(p.end_date),
      is_ongoing: ongoing,
      sort_order: index,
    };
  });
}

/** A stored project as the editor holds it, whatever shape it was stored in. */
export function projectFromStored(stored: unknown): ProjectEntry {
  const p = (stored && typeof stored === "object" ? stored : {}) as Record<string, unknown>;
  const id = text(p.id);
  const bullets = (Array.isArray(p.bullets) ? p.bullets : []).map((b, i) =>
    typeof b === "string"
      ? { id: `${id}-bullet-${i + 1}`, text: b }
      : { id: text((b as ProjectBullet)?.id), text: text((b as ProjectBullet)?.text) },
  );
  return {
    id,
    name: text(p.name),
    url: typeof p.url === "string" ? p.url : null,
    demo_url: typeof p.demo_url === "string" ? p.demo_url : null,
    description: typeof p.description === "string" ? p.description : null,
    bullets,
    tech: Array.isArray(p.tech) ? p.tech.filter((t): t is string => typeof t === "string") : [],
    start_date: typeof p.start_date === "string" ? p.start_date : null,
    end_date: typeof p.end_date === "string" ? p.end_date : null,
    is_ongoing: p.is_ongoing === true,
    sort_order: typeof p.sort_order === "number" ? p.sort_order : 0,
  };
}
