// Everything an application can attach: resumes, cover letters, other documents and links.

import { X } from "lucide-react";
import { useMemo, useState } from "react";
import { useLocation } from "wouter";
import { backendClient } from "../shell/backendClient";
import { formatBackendError } from "../shell/formatBackendError";
import { Button, Empty, Input, Section, Skeleton, Tabs, useToast } from "../shell/kit";
import { openExternal } from "../shell/openExternal";
import { LinksSection, MasterResumeCard, UploadCard } from "./DocumentCards";
import { AddDocumentDialog, PreviewDialog } from "./DocumentDialogs";
import { DocumentRow, type DocumentAction } from "./DocumentRow";
import { focusWhenReady } from "../shell/focusWhenReady";

import {
  documentFileUrl,
  trashDocument,
  untrashDocument,
  updateDocument,
  uploadDocument,
  type CandidateDocument,
  type ResumeImport,
} from "./documentStore";
import {
  countByTab,
  DOCUMENT_TABS,
  filledWords,
  filterDocuments,
  STATUS_FILTERS,
  type DocumentTab,
  type StatusFilter,
} from "./documentView";
import { computeReadiness, readinessInput } from "../profile/readiness";
import { defaultAfterUpload } from "./resumeDefault";
import { resumeSource } from "./usableResume";
import { useCandidateProfile } from "../profile/useCandidateProfile";
import { useDocuments } from "./useDocuments";

const rowActions = (docId: string) =>
  document.querySelector<HTMLElement>(
    `.doc-row[data-doc-id="${CSS.escape(docId)}"] button[aria-haspopup="menu"]`,
  );

function Hero({ children }: { children?: React.ReactNode }) {
  return (
    <div className="page-hero">
      <div className="page-hero-eyebrow">Documents</div>
      <h1 className="page-hero-title">Everything an application can attach.</h1>
      {children}
    </div>
  );
}

export function DocumentsPage() {
  const toast = useToast();
  const [, navigate] = useLocation();
  const store = useDocuments();
  const profile = useCandidateProfile({ coverLetters: false });
  const [tab, setTab] = useState<DocumentTab>("resumes");
  const [status, setStatus] = useState<StatusFilter>("active");
  const [search, setSearch] = useState("");
  const [uploading, setUploading] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const [preview, setPreview] = useState<CandidateDocument | null>(null);
  const [trashed, setTrashed] = useState<{ id: string; name: string; wasDefault: boolean } | null>(
    null,
  );
  const { docs, scope } = store;

  const reload = async () => {
    await Promise.all([store.load(), profile.refreshUsableResume()]);
  };

  /**
   * A file the service could not read keeps its place in the list but not the default: the
   * backend gives the default to a first resume on its own, and applications would attach it.
   */
  const keepUsableDefault = async (doc: CandidateDocument, imported: ResumeImport | null) => {
    const repair = defaultAfterUpload(doc, imported, profile.usableResumeDocument);
    if (!repair) return false;
    try {
      await updateDocument(backendClient, repair.id, { is_default: repair.kind === "restore" });
    } catch (failure) {
      console.warn("[documents] default resume repair failed:", formatBackendError(failure));
    }
    return true;
  };

  const report = (doc: CandidateDocument, imported: ResumeImport | null, repaired = false) => {
    if (!imported) return toast.success("Document added", doc.name);
    if (!imported.parsed) {
      return toast.warn(
        "Resume uploaded, but not read",
        `${imported.reason} The profile was not filled from it${
          repaired ? ", and it was not made the default resume" : ""
        }.`,
      );
    }
    if (imported.fillError)
      return toast.warn("Resume read, but the profile was not updated", imported.fillError);
    if (imported.filled.length === 0) {
      return toast.success(
        "Resume uploaded and read",
        `${doc.name}. Every profile section already had content, so nothing was changed.`,
      );
    }
    toast.success(
      "Resume uploaded and read",
      `${doc.name}. Filled from it: ${filledWords(imported.filled)}.`,
    );
  };

  const upload = async (file: File) => {
    if (!scope)
      return toast.error("Not ready yet", "The candidate is still loading. Try again in a moment.");
    setUploading(file.name);
    try {
      const { document, imported } = await uploadDocument(backendClient, scope, file, "resume");
      const repaired = await keepUsableDefault(document, imported);
      await Promise.all([reload(), profile.load()]);
      setTab("resumes");
      setStatus("active");
      report(document, imported, repaired);
    } catch (failure) {
      toast.error("That upload did not go through", formatBackendError(failure));
    } finally {
      setUploading(null);
    }
  };

  const run = async (work: () => Promise<void>) => {
    try {
      await work();
      await reload();
    } catch (failure) {
      toast.error("That did not work", formatBackendError(failure));
    }
  };

  /** The trash takes the default away; taking the document back gives it back. */
  const takeOutOfTrash = async (id: string, wasDefault: boolean) => {
    await untrashDocument(backendClient, id);
    if (wasDefault) await updateDocument(backendClient, id, { is_default: true });
  };

  const onAction = (action: DocumentAction, doc: CandidateDocument) => {
    switch (action) {
      case "preview":
        return setPreview(doc);
      case "open-link":
        return void openExternal(doc.url!.trim());
      case "download":
      case "download-docx":
        return void run(async () => {
          await openExternal(
            await documentFileUrl(backendClient, doc, action === "download" ? "pdf" : "docx"),
          );
        });
      case "open-application":
        return navigate("/history");
      case "set-default":
        return void run(async () => {
          await updateDocument(backendClient, doc.id, { is_default: true });
          toast.success("Default set", `Applications now attach ${doc.name}.`);
        });
      case "archive":
        return void run(async () => {
          await updateDocument(backendClient, doc.id, { status: "archived" });
          toast.success(
            "Archived",
            doc.isDefault ? "It is no longer the default." : "Find it under Archived.",
          );
        });
      case "unarchive":
        return void run(async () => {
          await updateDocument(backendClient, doc.id, { status: "active" });
          toast.success("Back among the active documents", doc.name);
        });
      case "trash":
        return void run(async () => {
          await trashDocument(backendClient, doc.id);
          setTrashed({ id: doc.id, name: doc.name, wasDefault: doc.isDefault });
          // The row is gone: the undo bar's button is where the user can act next.
          focusWhenReady(() =>
            document.querySelector<HTMLElement>(".undo-bar button:not(:disabled)"),
          );
          toast.success("Moved to trash", doc.name);
        });
      case "untrash":
        return void run(async () => {
          await takeOutOfTrash(doc.id, trashed?.id === doc.id && trashed.wasDefault);
          setTrashed((t) => (t?.id === doc.id ? null : t));
          toast.success("Taken out of trash", doc.name);
        });
    }
  };

  const rename = (doc: CandidateDocument, name: string) =>
    run(async () => {
      await updateDocument(backendClient, doc.id, { name });
      toast.success("Renamed", name);
    });

  const source = resumeSource(
    profile.usableResumeDocument,
    profile.row?.resume_storage_path,
    profile.row !== null,
  );
  const readiness =
    profile.row && source.kind !== "unknown"
      ? computeReadiness(
          readinessInput(profile.row),
          source.kind === "document" || source.kind === "profile",
        )
      : null;
  const counts = countByTab(docs, status);
  const shown = useMemo(
    () => filterDocuments(docs, tab, status, search),
    [docs, tab, status, search],
  );

  if (store.error && !store.loaded) {
    return (
      <div className="page documents-page">
        <Hero />
        <Empty
          title="The document store would not load"
          body={store.error}
          action={
            <Button variant="primary" loading={store.loading} onClick={() => void store.load()}>
              Try again
            </Button>
          }
        />
      </div>
    );
  }

  const active = docs.filter((d) => d.status === "active");
  const figures = [
    `${active.length} in the store`,
    `${active.filter((d) => d.origin !== "uploaded").length} written for a posting`,
    ...(docs.some((d) => d.status === "trashed")
      ? [`${docs.filter((d) => d.status === "trashed").length} in the trash`]
      : []),
  ].join(" · ");
  const tabLabel = DOCUMENT_TABS.find((t) => t.value === tab)!.label.toLowerCase();

  const empty = () => {
    if (tab === "links") return null;
    const add = (
      <Button variant="primary" onClick={() => setAdding(true)}>
        Add a document
      </Button>
    );
    if (search.trim()) {
      return (
        <Empty
          title="No document by that name"
          body={`Nothing in this tab matches “${search.trim()}”.`}
          action={<Button onClick={() => setSearch("")}>Clear the search</Button>}
        />
      );
    }
    if (status === "trashed")
      return <Empty title="The trash is empty" body="Nothing has been put away." />;
    if (status === "archived") {
      return (
        <Empty
          title="Nothing archived here"
          body="Archiving a document keeps it without offering it to an application."
        />
      );
    }
    if (docs.length === 0) {
      return (
        <Empty
          title="No documents yet"
          body="Upload a resume and every application will attach it. Cover letters written for a posting land here on their own."
          action={add}
        />
      );
    }
    return (
      <Empty
        title={`Nothing in ${tabLabel} yet`}
        body="Documents you add show up in the tab that matches what they are."
        action={add}
      />
    );
  };

  return (
    <div className="page documents-page">
      <Hero>
        {source.kind !== "unknown" && (
          <p className="page-hero-sub">
            {source.kind === "document"
              ? `Applications attach “${source.name}”.`
              : source.kind === "profile"
                ? "Applications attach the resume on file from the profile."
                : "No resume is set as the default yet. Upload one, then set it as the default."}
          </p>
        )}
        <p className="text-muted t-13">{figures}</p>
      </Hero>
      <div className="documents-cards">
        <UploadCard busy={uploading} onFile={(file) => void upload(file)} />
        <Section>
          <div className="eyebrow">Add</div>
          <h3 className="section-title">Anything that is not a resume</h3>
          <p className="text-muted t-13">
            A cover letter you want to reuse, a portfolio, a certificate, or a link to work that
            lives on the web.
          </p>
          <div>
            <Button onClick={() => setAdding(true)}>Add document</Button>
          </div>
        </Section>
        <MasterResumeCard readiness={readiness} revisions={store.revisions} />
      </div>
      {store.error && <div className="field-error">{store.error}</div>}
      <div className="row-3 between wrap">
        <Tabs
          items={DOCUMENT_TABS.map((t) => ({ ...t, count: counts[t.value] }))}
          value={tab}
          onChange={setTab}
          skin="filter"
          label="Kind of document"
        />
        <div className="row-2">
          <Input
            id="documents-search"
            aria-label="Search documents"
            placeholder="Search by name or company"
            value={search}
            onChange={(e) => setSearch(e.target.value)}
          />
          <Tabs
            items={STATUS_FILTERS}
            value={status}
            onChange={setStatus}
            skin="filter"
            label="Status"
          />
        </div>
      </div>
      {trashed && (
        <div className="undo-bar" role="status">
          <span>Moved “{trashed.name}” to trash.</span>
          <Button
            size="sm"
            onClick={() =>
              void run(async () => {
                await takeOutOfTrash(trashed.id, trashed.wasDefault);
                toast.success("Taken out of trash", trashed.name);
                setTrashed(null);
                // Back on the restored row.
                focusWhenReady(() => rowActions(trashed.id));
              })
            }
          >
            Undo
          </Button>
          <button
            type="button"
            className="icon-button"
            aria-label="Dismiss"
            onClick={() => setTrashed(null)}
          >
            <X size={14} aria-hidden="true" />
          </button>
        </div>
      )}
      {tab === "links" && (
        <LinksSection
          row={profile.row}
          saving={profile.saving}
          patch={profile.patch}
          saveError={profile.error}
        />
      )}
      {store.loading && !store.loaded ? (
        <div className="stack-2">
          <Skeleton height={56} />
          <Skeleton height={56} />
          <Skeleton height={56} />
        </div>
      ) : shown.length === 0 ? (
        empty()
      ) : (
        <table className="doc-table">
          <thead>
            <tr>
              <th>Document</th>
              <th>Added</th>
              <th>Last used</th>
              <th>
                <span className="visually-hidden">Actions</span>
              </th>
            </tr>
          </thead>
          <tbody>
            {shown.map((doc) => (
              <DocumentRow key={doc.id} doc={doc} onAction={onAction} onRename={rename} />
            ))}
          </tbody>
        </table>
      )}
      <AddDocumentDialog
        open={adding}
        onClose={() => setAdding(false)}
        scope={scope}
        onAdded={(doc, imported) => {
          void keepUsableDefault(doc, imported).then(async (repaired) => {
            await reload();
            report(doc, imported, repaired);
          });
        }}
      />
      <PreviewDialog doc={preview} onClose={() => setPreview(null)} />
    </div>
  );
}
