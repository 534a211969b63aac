// The profile page's address parameters: which editor or drawer to open on arrival.

export const EDITOR_IDS = [
  "personal",
  "summary",
  "experience",
  "projects",
  "education",
  "skills",
  "certifications",
  "defaults",
  "screening",
] as const;

export type EditorId = (typeof EDITOR_IDS)[number];

export const isEditorId = (value: unknown): value is EditorId =>
  typeof value === "string" && (EDITOR_IDS as readonly string[]).includes(value);

/** The address without one parameter, other parameters and the fragment kept. */
export function withoutParam(path: string, search: string, hash: string, name: string): string {
  const params = new URLSearchParams(search);
  params.delete(name);
  const rest = params.toString();
  return `${path}${rest ? `?${rest}` : ""}${hash}`;
}
