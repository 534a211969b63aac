// The candidate's documents: rows of candidate_documents, files in the candidate-documents
// bucket, and the resume import that fills empty profile sections.

import type { CandidateScope } from "../partner/candidateScope";
import type { BackendClient } from "../shell/backendClient";
import { newLocalId, uniqueSkills, uniqueTexts } from "../profile/profileLists";
import { cleanPastedUrl } from "./pastedLinks";

export const DOCUMENT_BUCKET = "candidate-documents";
export const UPLOAD_LIMIT_BYTES = 10 * 1024 * 1024;
export const ALLOWED_TYPES: readonly string[] = [
  "application/pdf",
  "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
  "image/png",
  "image/jpeg",
  "text/plain",
  "text/markdown",
];
export const PICKER_EXTENSIONS = ".pdf,.docx,.png,.jpg,.jpeg,.txt,.md";

export type DocumentKind = "resume" | "cover_letter" | "portfolio" | "certification" | "other";

export interface CandidateDocument {
  id: string;
  userId: string;
  kind: string;
  origin: string;
  name: string;
  filename: string | null;
  bucket: string | null;
  storagePath: string | null;
  docxPath: string | null;
  url: string | null;
  mimeType: string | null;
  sizeBytes: number | null;
  isDefault: boolean;
  status: "active" | "archived" | "trashed";
  useForApplications: boolean;
  runId: string | null;
  company: string | null;
  jobTitle: string | null;
  jobUrl: string | null;
  report: unknown;
  createdAt: string | null;
  updatedAt: string | null;
  lastUsedAt: string | null;
}

/**
 * What reading an uploaded resume gave. `unreadable` is true when the import service answered
 * that it could not read the file (as opposed to not being reached at all).
 */
export type ResumeImport =
  | { parsed: false; reason: string; unreadable: boolean }
  | { parsed: true; filled: string[]; fillError: string | null };

const COLUMNS =
  "id,user_id,kind,origin,name,filename,bucket,storage_path,docx_path,url,mime_type,size_bytes,is_default,status,use_for_applications,run_id,company,job_title,job_url,report,created_at,updated_at,last_used_at";

type Row = Record<string, unknown>;
const text = (v: unknown): string | null => (typeof v === "string" ? v : null);

export function documentFromRow(row: Row): CandidateDocument {
  const status = row.status === "archived" || row.status === "trashed" ? row.status : "active";
  return {
    id: String(row.id),
    userId: String(row.user_id),
    kind: text(row.kind) ?? "other",
    origin: text(row.origin) ?? "uploaded",
    name: text(row.name) ?? "",
    filename: text(row.filename),
    bucket: text(row.bucket),
    storagePath: text(row.storage_path),
    docxPath: text(row.docx_path),
    url: text(row.url),
    mimeType: text(row.mime_type),
    sizeBytes:
      typeof row.size_bytes === "number"
        ? row.size_bytes
        : row.size_bytes == null
          ? null
          : Number(row.size_bytes),
    isDefault: row.is_default === true,
    status,
    useForApplications: row.use_for_applications === true,
    runId: text(row.run_id),
    company: text(row.company),
    jobTitle: text(row.job_title),
    jobUrl: text(row.job_url),
    report: row.report ?? null,
    createdAt: text(row.created_at),
    updatedAt: text(row.updated_at),
    lastUsedAt: text(row.last_used_at),
  };
}

export const isLink = (doc: Pick<CandidateDocument, "storagePath" | "url">) =>
  !doc.storagePath && Boolean(doc.url);

export async function listDocuments(
  client: BackendClient,
  scope: CandidateScope,
  options: { includeArchived?: boolean; includeTrashed?: boolean; kind?: string } = {},
): Promise<CandidateDocument[]> {
  const statuses = [
    "active",
    ...(options.includeArchived ? ["archived"] : []),
    ...(options.includeTrashed ? ["trashed"] : []),
  ];
  let query = client
    .from("candidate_documents")
    .select(COLUMNS)
    .eq("user_id", scope.userId)
    .in("status", statuses);
  if (options.kind) query = query.eq("kind", options.kind);
  const { data, error } = await query.order("created_at", { ascending: false });
  if (error) throw error;
  return ((data ?? []) as unknown as Row[]).map(documentFromRow);
}

export async function getDocument(
  client: BackendClient,
  scope: CandidateScope,
  id: string,
): Promise<CandidateDocument | null> {
  const { data, error } = await client
    .from("candidate_documents")
    .select(COLUMNS)
    .eq("user_id", scope.userId)
    .eq("id", id)
    .maybeSingle();
  if (error) throw error;
  return data ? documentFromRow(data as unknown as Row) : null;
}

export async function getDocumentOrFail(client: BackendClient, scope: CandidateScope, id: string) {
  const doc = await getDocument(client, scope, id);
  if (!doc) throw new Error("The document was written but could not be read back.");
  return doc;
}

/** A file name safe as the last part of a storage path. */
export function safeFileName(name: string): string {
  // eslint-disable-next-line no-control-regex
  const cleaned = name.replace(/[/\\\u0000-\u001f\u007f]/g, "").trim();
  return cleaned || "file";
}

export function formatFileSize(bytes: number | null | undefined): string | null {
  if (typeof bytes !== "number" || !Number.isFinite(bytes)) return null;
  const kb = bytes / 1024;
  const [value, unit] = kb < 1024 ? [kb, "KB"] : [kb / 1024, "MB"];
  const rounded = Math.round(value * 10) / 10;
  return `${Number.isInteger(rounded) ? rounded.toFixed(0) : rounded.toFixed(1)} ${unit}`;
}

/** An empty file would be attached to applications as a blank document. */
export const EMPTY_FILE_REFUSAL = "That file is empty. Choose the file that holds the document.";

export function uploadProblem(file: Pick<File, "size" | "type">): string | null {
  if (file.size === 0) return EMPTY_FILE_REFUSAL;
  if (file.size > UPLOAD_LIMIT_BYTES) {
    return `That file is ${formatFileSize(file.size)}. Uploads have to be ${formatFileSize(UPLOAD_LIMIT_BYTES)} or smaller.`;
  }
  if (!ALLOWED_TYPES.includes(file.type)) {
    return "That file type is not supported. Upload a PDF, DOCX, PNG, JPEG, plain text or Markdown file.";
  }
  return null;
}

const IMPORT_SECTIONS = [
  "education",
  "work_experience",
  "skill_groups",
  "professional_summary",
] as const;
const FALLBACK_REASON = "The resume could not be read.";
const trimmedOrNull = (v: unknown) => (typeof v === "string" && v.trim() !== "" ? v.trim() : null);
const records = (v: unknown): Row[] =>
  Array.isArray(v) ? v.filter((e): e is Row => !!e && typeof e === "object") : [];

/** The profile value an import would write for one section, or null when there is nothing. */
export function importedSection(section: (typeof IMPORT_SECTIONS)[number], parsed: Row): unknown {
  switch (section) {
    case "education": {
      const kept = records(parsed.education).filter(
        (e) => trimmedOrNull(e.institution) ?? trimmedOrNull(e.school),
      );
      return kept.length === 0
        ? null
        : kept.map((e, i) => ({
            id: newLocalId("education"),
            institution: trimmedOrNull(e.institution) ?? trimmedOrNull(e.school),
            degree: trimmedOrNull(e.degree),
            field_of_study: trimmedOrNull(e.field_of_study) ?? trimmedOrNull(e.field),
            start_date: trimmedOrNull(e.start_date),
            end_date: trimmedOrNull(e.end_date),
            gpa: trimmedOrNull(e.gpa),
            honors: trimmedOrNull(e.honors),
            description: trimmedOrNull(e.description),
            sort_order: i,
          }));
    }
    case "work_experience": {
      const kept = records(parsed.work_experience).filter(
        (r) => trimmedOrNull(r.company) && trimmedOrNull(r.title),
      );
      return kept.length === 0
        ? null
        : kept.map((r, i) => {
            const id = newLocalId("role");
            const current = r.is_current === true;
            const bullets = (Array.isArray(r.bullets) ? r.bullets : [])
              .map(trimmedOrNull)
              .filter((b): b is string => b !== null);
            return {
              id,
              company: trimmedOrNull(r.company),
              title: trimmedOrNull(r.title),
              location: trimmedOrNull(r.location),
              start_date: trimmedOrNull(r.start_date),
              end_date: current ? null : trimmedOrNull(r.end_date),
              is_current: current,
              bullets: bullets.map((b, n) => ({ id: `${id}-bullet-${n + 1}`, text: b })),
              sort_order: i,
            };
          });
    }
    case "skill_groups": {
      const seen = new Set<string>();
      const items = (Array.isArray(parsed.skills) ? parsed.skills : [])
        .map(trimmedOrNull)
        .filter(
          (s): s is string =>
            s !== null && !seen.has(s.toLowerCase()) && (seen.add(s.toLowerCase()), true),
        );
      return items.length === 0 ? null : [{ label: "Skills", items }];
    }
    case "professional_summary":
      return trimmedOrNull(parsed.summary);
  }
}

const isEmptySection = (value: unknown, section: string) =>
  section === "professional_summary"
    ? trimmedOrNull(value) === null
    : !Array.isArray(value) || value.length === 0;

async function functionFailure(error: unknown): Promise<ResumeImport & { parsed: false }> {
  const e = error as { name?: string; message?: string; context?: unknown };
  const failed = (reason: string, unreadable: boolean) =>
    ({ parsed: false, reason, unreadable }) as const;
  if (e?.context instanceof Response) {
    const body = (await e.context.json().catch(() => null)) as Row | null;
    const reason = trimmedOrNull(body?.error);
    // The service looked at the file and said why it could not read it.
    if (reason) return failed(reason, e.context.status >= 400 && e.context.status < 500);
  }
  if (e?.name === "FunctionsFetchError") {
    return failed(
      `The import service could not be reached from this app (${e.message || "no response"}). Check the network, and that the app's origin is allowed by the service.`,
      false,
    );
  }
  return failed(e?.message || FALLBACK_REASON, false);
}

export async function importResume(
  client: BackendClient,
  scope: CandidateScope,
  documentId: string,
): Promise<ResumeImport> {
  let reply: Row;
  try {
    const { data, error } = await client.functions.invoke("import-resume", {
      body: { document_id: documentId },
    });
    if (error) return await functionFailure(error);
    reply = (data && typeof data === "object" ? data : {}) as Row;
  } catch (failure) {
    return {
      parsed: false,
      reason: (failure as Error)?.message || FALLBACK_REASON,
      unreadable: false,
    };
  }
  if (reply.ok !== true) {
    return {
      parsed: false,
      reason: trimmedOrNull(reply.error) ?? FALLBACK_REASON,
      unreadable: true,
    };
  }
  const parsed = (reply.parsed && typeof reply.parsed === "object" ? reply.parsed : {}) as Row;
  const { data: profile, error } = await client
    .from("candidate_profiles")
    .select("education,work_experience,skill_groups,professional_summary,skills")
    .eq("user_id", scope.userId)
    .maybeSingle();
  if (error) return { parsed: true, filled: [], fillError: error.message };
  if (!profile)
    return { parsed: true, filled: [], fillError: "The profile could not be read back." };
  const fields: Row = {};
  for (const section of IMPORT_SECTIONS) {
    if (!isEmptySection((profile as Row)[section], section)) continue;
    const value = importedSection(section, parsed);
    if (value !== null) fields[section] = value;
  }
  const filled = Object.keys(fields);
  if (filled.length === 0) return { parsed: true, filled: [], fillError: null };
  if (fields.skill_groups) {
    // The flat list every other reader uses follows the groups, keeping what it already held.
    const stored = Array.isArray((profile as Row).skills)
      ? ((profile as Row).skills as unknown[])
      : [];
    fields.skills = uniqueTexts([...stored, ...uniqueSkills(fields.skill_groups)]);
  }
  const written = await client.rpc("profile_patch", {
    p_user: scope.userId,
    p_fields: fields,
    p_source: "import",
  });
  if (written.error) return { parsed: true, filled: [], fillError: written.error.message };
  return { parsed: true, filled, fillError: null };
}

export async function uploadDocument(
  client: BackendClient,
  scope: CandidateScope,
  file: File,
  kind: DocumentKind,
  name?: string,
): Promise<{ document: CandidateDocument; imported: ResumeImport | null }> {
  if (file.size === 0) throw new Error(EMPTY_FILE_REFUSAL);
  if (file.size > UPLOAD_LIMIT_BYTES)
    throw new Error("That file is too large. The limit is 10 MB.");
  if (!ALLOWED_TYPES.includes(file.type)) {
    throw new Error(
      "That file type is not supported. Allowed types: PDF, DOCX, PNG, JPEG, plain text, Markdown.",
    );
  }
  const safe = safeFileName(file.name);
  const path = `${scope.userId}/${crypto.randomUUID()}/${safe}`;
  const storage = client.storage.from(DOCUMENT_BUCKET);
  const uploaded = await storage.upload(path, file, { contentType: file.type });
  if (uploaded.error) throw uploaded.error;
  const registered = await client.rpc("document_register", {
    p_user: scope.userId,
    p_kind: kind,
    p_origin: "uploaded",
    p_name: name?.trim() || safe,
    p_filename: safe,
    p_bucket: DOCUMENT_BUCKET,
    p_path: path,
    p_docx_path: null,
    p_source_path: null,
    p_url: null,
    p_mime: file.type,
    p_size: file.size,
    p_sha256: null,
    p_meta: {},
  });
  if (registered.error) {
    try {
      const removed = await storage.remove([path]);
      if (removed.error) throw removed.error;
    } catch (cleanup) {
      console.warn("[documents] orphaned upload cleanup failed:", cleanup);
    }
    throw registered.error;
  }
  const document = await getDocumentOrFail(client, scope, String(registered.data));
  const imported = kind === "resume" ? await importResume(client, scope, document.id) : null;
  return { document, imported };
}

export const LINK_REFUSAL = "The link must start with http:// or https://.";
export const isWebAddress = (value: string) => /^https?:\/\/\S+$/i.test(value);

export async function addDocumentLink(
  client: BackendClient,
  scope: CandidateScope,
  kind: DocumentKind,
  name: string,
  rawUrl: string,
): Promise<CandidateDocument> {
  const url = cleanPastedUrl(rawUrl);
  if (!isWebAddress(url)) throw new Error(LINK_REFUSAL);
  const { data, error } = await client.rpc("document_register", {
    p_user: scope.userId,
    p_kind: kind,
    p_origin: "uploaded",
    p_name: name.trim(),
    p_filename: null,
    p_bucket: null,
    p_path: null,
    p_docx_path: null,
    p_source_path: null,
    p_url: url,
    p_mime: null,
    p_size: null,
    p_sha256: null,
    p_meta: {},
  });
  if (error) throw error;
  return getDocumentOrFail(client, scope, String(data));
}

export async function updateDocument(
  client: BackendClient,
  id: string,
  patch: { name?: string; is_default?: boolean; status?: string; use_for_applications?: boolean },
) {
  const kept: Row = {};
  for (const key of ["name", "is_default", "status", "use_for_applications"] as const) {
    if (patch[key] !== undefined) kept[key] = patch[key];
  }
  const { error } = await client.rpc("document_update", { p_id: id, p_patch: kept });
  if (error) throw error;
}

export async function trashDocument(client: BackendClient, id: string) {
  const { error } = await client.rpc("document_trash", { p_id: id });
  if (error) throw error;
}

export async function untrashDocument(client: BackendClient, id: string) {
  const { error } = await client.rpc("document_untrash", { p_id: id });
  if (error) throw error;
}

export async function documentFileUrl(
  client: BackendClient,
  doc: CandidateDocument,
  variant: "pdf" | "docx" = "pdf",
): Promise<string> {
  const path = variant === "docx" ? doc.docxPath : doc.storagePath;
  if (!doc.bucket || !path) {
    throw new Error(
      variant === "docx"
        ? "This document has no DOCX file."
        : "No file is available for this document.",
    );
  }
  const { data, error } = await client.storage.from(doc.bucket).createSignedUrl(path, 60);
  if (error) throw error;
  return data.signedUrl;
}
