// How the documents page sorts, filters and labels documents.

import { pastelFor, type Pastel } from "../board/pastel";
import { isLink, type CandidateDocument } from "./documentStore";
import { labelList, type Readiness } from "../profile/readiness";

export type DocumentTab = "resumes" | "letters" | "other" | "links";
export type StatusFilter = "active" | "archived" | "trashed";

export const DOCUMENT_TABS: ReadonlyArray<{ value: DocumentTab; label: string }> = [
  { value: "resumes", label: "Resumes" },
  { value: "letters", label: "Cover letters" },
  { value: "other", label: "Portfolio & other" },
  { value: "links", label: "Links" },
];

export const STATUS_FILTERS: ReadonlyArray<{ value: StatusFilter; label: string }> = [
  { value: "active", label: "Active" },
  { value: "archived", label: "Archived" },
  { value: "trashed", label: "Trash" },
];

export const DOCUMENT_KINDS = [
  { value: "resume", label: "Resume" },
  { value: "cover_letter", label: "Cover letter" },
  { value: "portfolio", label: "Portfolio" },
  { value: "certification", label: "Certificate" },
  { value: "other", label: "Something else" },
] as const;

export function documentTab(doc: CandidateDocument): DocumentTab {
  if (isLink(doc)) return "links";
  if (doc.kind === "resume") return "resumes";
  if (doc.kind === "cover_letter") return "letters";
  return "other";
}

export interface DocumentBadge {
  label: string;
  tone: "accent" | "pastel" | "default" | "muted";
  company?: string;
  /** The company's pastel, for the "Generated" badge. */
  pastel?: Pastel;
}

export function documentBadges(doc: CandidateDocument): DocumentBadge[] {
  const badges: DocumentBadge[] = [];
  if (!isLink(doc)) {
    if (doc.origin === "uploaded") badges.push({ label: "Uploaded", tone: "accent" });
    else
      badges.push({
        label: "Generated",
        tone: "pastel",
        pastel: pastelFor(doc.company ?? ""),
        ...(doc.company && { company: doc.company }),
      });
  }
  if (doc.isDefault) badges.push({ label: "Default", tone: "default" });
  if (doc.status === "archived") badges.push({ label: "Archived", tone: "muted" });
  if (doc.status === "trashed") badges.push({ label: "In trash", tone: "muted" });
  return badges;
}

export function documentSubtitle(doc: CandidateDocument): string | null {
  if (isLink(doc)) return doc.url;
  if (doc.origin === "uploaded") return null;
  const parts = [doc.jobTitle?.trim(), doc.company?.trim()].filter(Boolean);
  return parts.length ? `Written for ${parts.join(" at ")}` : null;
}

export function filterDocuments(
  docs: readonly CandidateDocument[],
  tab: DocumentTab,
  status: StatusFilter,
  search: string,
): CandidateDocument[] {
  const needle = search.trim().toLowerCase();
  return docs
    .filter((d) => d.status === status && documentTab(d) === tab)
    .filter((d) => !needle || `${d.name} ${d.company ?? ""}`.toLowerCase().includes(needle))
    .sort((a, b) => {
      const ca = a.createdAt ?? "";
      const cb = b.createdAt ?? "";
      if (ca !== cb) return ca < cb ? 1 : -1;
      return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
    });
}

export function countByTab(
  docs: readonly CandidateDocument[],
  status: StatusFilter,
): Record<DocumentTab, number> {
  const counts: Record<DocumentTab, number> = { resumes: 0, letters: 0, other: 0, links: 0 };
  for (const d of docs) if (d.status === status) counts[documentTab(d)] += 1;
  return counts;
}

export const canSetDefault = (d: CandidateDocument) =>
  d.kind === "resume" &&
  d.origin === "uploaded" &&
  d.status === "active" &&
  Boolean(d.storagePath) &&
  !d.isDefault;
export const canArchive = (d: CandidateDocument) => d.status === "active";
export const canUnarchive = (d: CandidateDocument) => d.status === "archived";

const SECTION_WORDS: Record<string, string> = {
  education: "education",
  work_experience: "work experience",
  skill_groups: "skills",
  professional_summary: "summary",
};

export function filledWords(sections: readonly string[]): string {
  const words = sections.map((s) => SECTION_WORDS[s] ?? s);
  if (words.length <= 1) return words[0] ?? "";
  return `${words.slice(0, -1).join(", ")} and ${words[words.length - 1]}`;
}

/** The master-resume card's meter note. */
export function readinessNote(readiness: Readiness): string {
  const labels = (gaps: Readiness["gaps"]) => labelList(gaps.map((g) => g.field.label));
  if (readiness.blockingGaps.length > 0)
    return `Stops any application that asks for these: ${labels(readiness.blockingGaps)}.`;
  if (readiness.gaps.length > 0)
    return `Nothing is stopping an application. Some forms will still ask for: ${labels(readiness.gaps)}.`;
  return "Every field an application form asks for is filled in.";
}
