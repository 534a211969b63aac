import { describe, expect, it } from "vitest";
import type { CandidateDocument } from "./documentStore";
import {
  canSetDefault,
  countByTab,
  documentBadges,
  documentSubtitle,
  filterDocuments,
  readinessNote,
} from "./documentView";
import { withoutParam } from "../profile/profileRoute";
import { defaultAfterUpload } from "./resumeDefault";
import { pastelFor } from "../board/pastel";
import { computeReadiness, readinessInput } from "../profile/readiness";

const doc = (id: string, overrides: Partial<CandidateDocument> = {}): CandidateDocument => ({
  id,
  userId: "u",
  kind: "resume",
  origin: "uploaded",
  name: `Doc ${id}`,
  filename: null,
  bucket: "candidate-documents",
  storagePath: `u/${id}/f.pdf`,
  docxPath: null,
  url: null,
  mimeType: "application/pdf",
  sizeBytes: 10,
  isDefault: false,
  status: "active",
  useForApplications: false,
  runId: null,
  company: null,
  jobTitle: null,
  jobUrl: null,
  report: null,
  createdAt: "2026-01-01T00:00:00Z",
  updatedAt: null,
  lastUsedAt: null,
  ...overrides,
});

const docs = [
  doc("b"),
  doc("a"),
  doc("new", { createdAt: "2026-02-01T00:00:00Z" }),
  doc("letter", { kind: "cover_letter", origin: "worker", company: "Acme", jobTitle: "Analyst" }),
  doc("link", { kind: "portfolio", storagePath: null, url: "https://x.example" }),
  doc("gone", { status: "trashed" }),
];

describe("the document list", () => {
  it("orders newest first, ties by id, within a tab and status", () => {
    expect(filterDocuments(docs, "resumes", "active", "").map((d) => d.id)).toEqual([
      "new",
      "a",
      "b",
    ]);
    expect(filterDocuments(docs, "resumes", "trashed", "").map((d) => d.id)).toEqual(["gone"]);
    expect(countByTab(docs, "active")).toEqual({ resumes: 3, letters: 1, other: 0, links: 1 });
  });

  it("searches names and companies", () => {
    expect(filterDocuments(docs, "letters", "active", " acme ").map((d) => d.id)).toEqual([
      "letter",
    ]);
    expect(filterDocuments(docs, "letters", "active", "nothing")).toEqual([]);
  });

  it("labels documents and offers only what applies", () => {
    expect(documentBadges(doc("d", { isDefault: true }))).toEqual([
      { label: "Uploaded", tone: "accent" },
      { label: "Default", tone: "default" },
    ]);
    expect(documentBadges(docs[3]!)).toEqual([
      { label: "Generated", tone: "pastel", company: "Acme", pastel: pastelFor("Acme") },
    ]);
    expect(documentSubtitle(docs[3]!)).toBe("Written for Analyst at Acme");
    expect(documentSubtitle(docs[4]!)).toBe("https://x.example");
    expect([
      canSetDefault(docs[0]!),
      canSetDefault(doc("d", { isDefault: true })),
      canSetDefault(docs[3]!),
      canSetDefault(docs[5]!),
    ]).toEqual([true, false, false, false]);
  });

  it("notes readiness with the first three labels", () => {
    expect(readinessNote(computeReadiness(readinessInput({}), false))).toMatch(
      /^Stops any application that asks for these: Street address, Security clearance, How did you hear about us and \d+ more\.$/,
    );
  });
});

describe("profile address parameters", () => {
  it("drops one parameter and keeps the rest and the fragment", () => {
    expect(withoutParam("/profile", "?edit=skills&x=1", "#top", "edit")).toBe("/profile?x=1#top");
    expect(withoutParam("/profile", "?edit=skills", "", "edit")).toBe("/profile");
  });
});

describe("the default resume after an upload", () => {
  const unread = {
    parsed: false as const,
    reason: "The resume could not be read.",
    unreadable: true,
  };
  const unreached = { ...unread, unreadable: false };
  const read = { parsed: true as const, filled: [], fillError: null };
  const before = { id: "old", name: "Old.pdf" };
  const upload = (over: Partial<CandidateDocument> = {}) =>
    doc("new", { kind: "resume", isDefault: true, sizeBytes: 900, ...over });
  it.each([
    [
      "an unreadable file gives the default back",
      upload(),
      unread,
      before,
      { kind: "restore", id: "old" },
    ],
    [
      "with nothing before, it only loses the flag",
      upload(),
      unread,
      null,
      { kind: "clear", id: "new" },
    ],
    [
      "an empty file never keeps it",
      upload({ sizeBytes: 0 }),
      read,
      before,
      { kind: "restore", id: "old" },
    ],
    ["a readable file keeps it", upload(), read, before, null],
    ["an unreachable service says nothing of the file", upload(), unreached, before, null],
    ["a file that did not become the default", upload({ isDefault: false }), unread, before, null],
    [
      "a cover letter is not a resume",
      upload({ kind: "cover_letter", sizeBytes: 0 }),
      null,
      before,
      null,
    ],
  ])("%s", (_what, uploaded, imported, usable, expected) => {
    expect(defaultAfterUpload(uploaded, imported, usable)).toEqual(expected);
  });
});
