// The add-a-document dialog and the preview of a stored file.

import { useEffect, useRef, useState } from "react";
import type { CandidateScope } from "../partner/candidateScope";
import { backendClient } from "../shell/backendClient";
import { formatBackendError } from "../shell/formatBackendError";
import { Button, Empty, Input, Modal, Segmented, Select, Skeleton } from "../shell/kit";
import { openExternal } from "../shell/openExternal";
import { FILE_NOTE } from "./DocumentCards";
import {
  addDocumentLink,
  documentFileUrl,
  formatFileSize,
  PICKER_EXTENSIONS,
  uploadDocument,
  uploadProblem,
  type CandidateDocument,
  type DocumentKind,
  type ResumeImport,
} from "./documentStore";
import { DOCUMENT_KINDS, documentSubtitle } from "./documentView";

export function AddDocumentDialog({
  open,
  onClose,
  scope,
  onAdded,
}: {
  open: boolean;
  onClose: () => void;
  scope: CandidateScope | null;
  onAdded: (doc: CandidateDocument, imported: ResumeImport | null) => void;
}) {
  const [kind, setKind] = useState<DocumentKind>("cover_letter");
  const [source, setSource] = useState<"file" | "link">("file");
  const [file, setFile] = useState<File | null>(null);
  const [url, setUrl] = useState("");
  const [name, setName] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const picker = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (open) return;
    setKind("cover_letter");
    setSource("file");
    setFile(null);
    setUrl("");
    setName("");
    setError(null);
  }, [open]);
  const ready =
    scope !== null && (source === "file" ? file !== null : name.trim() !== "" && url.trim() !== "");
  const add = async () => {
    if (!scope) return;
    setBusy(true);
    setError(null);
    try {
      if (source === "file" && file) {
        const { document, imported } = await uploadDocument(
          backendClient,
          scope,
          file,
          kind,
          name.trim() || undefined,
        );
        onAdded(document, imported);
      } else {
        onAdded(await addDocumentLink(backendClient, scope, kind, name, url), null);
      }
      onClose();
    } catch (failure) {
      setError(formatBackendError(failure));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Modal
      open={open}
      onClose={onClose}
      title="Add a document"
      description="A cover letter to reuse, a portfolio, a certificate, or a link."
      footer={
        <>
          {error && <div className="field-error">{error}</div>}
          <Button onClick={onClose} disabled={busy}>
            Cancel
          </Button>
          <Button
            variant="primary"
            disabled={!ready || busy}
            loading={busy}
            onClick={() => void add()}
          >
            Add document
          </Button>
        </>
      }
    >
      <div className="stack-4">
        <Select
          id="add-doc-kind"
          label="What is it"
          options={DOCUMENT_KINDS}
          value={kind}
          onChange={(e) => setKind(e.target.value as DocumentKind)}
        />
        <div className="stack-2">
          <span className="field-label">Where it comes from</span>
          <Segmented
            aria-label="Where it comes from"
            items={[
              { value: "file", label: "A file" },
              { value: "link", label: "A link" },
            ]}
            value={source}
            onChange={(v) => {
              setSource(v);
              setError(null);
            }}
          />
        </div>
        {source === "file" ? (
          <div className="stack-2">
            <div className="row-3">
              <Button size="sm" onClick={() => picker.current?.click()}>
                {file ? "Choose another" : "Choose a file"}
              </Button>
              <span className="text-muted t-13">
                {file ? `${file.name} · ${formatFileSize(file.size)}` : "Nothing chosen yet."}
              </span>
            </div>
            <input
              ref={picker}
              type="file"
              hidden
              accept={PICKER_EXTENSIONS}
              data-testid="add-doc-file"
              onChange={(e) => {
                const chosen = e.target.files?.[0];
                e.target.value = "";
                if (!chosen) return;
                const refused = uploadProblem(chosen);
                setError(refused);
                setFile(refused ? null : chosen);
              }}
            />
            <p className="text-muted t-12">{FILE_NOTE}</p>
          </div>
        ) : (
          <Input
            id="add-doc-url"
            label="Link"
            placeholder="https://"
            value={url}
            onChange={(e) => setUrl(e.target.value)}
          />
        )}
        <Input
          id="add-doc-name"
          label={source === "link" ? "Name" : "Name (optional)"}
          placeholder={source === "link" ? "Portfolio" : file?.name || "Taken from the file name"}
          hint={
            source === "link"
              ? "What this link is, in a couple of words."
              : "Leave it blank to keep the file name."
          }
          value={name}
          onChange={(e) => setName(e.target.value)}
        />
      </div>
    </Modal>
  );
}

export function PreviewDialog({
  doc,
  onClose,
}: {
  doc: CandidateDocument | null;
  onClose: () => void;
}) {
  const [address, setAddress] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [attempt, setAttempt] = useState(0);
  useEffect(() => {
    setAddress(null);
    setError(null);
    if (!doc) return;
    let live = true;
    documentFileUrl(backendClient, doc).then(
      (url) => live && setAddress(url),
      (failure) => live && setError(formatBackendError(failure)),
    );
    return () => {
      live = false;
    };
  }, [doc, attempt]);
  const description = doc
    ? [documentSubtitle(doc), formatFileSize(doc.sizeBytes)].filter(Boolean).join(" · ")
    : undefined;
  return (
    <Modal
      open={doc !== null}
      onClose={onClose}
      wide
      title={doc?.name}
      description={description || undefined}
      footer={
        <>
          <Button onClick={onClose}>Close</Button>
          <Button
            variant="primary"
            disabled={!address}
            onClick={() => address && void openExternal(address)}
          >
            Open in browser
          </Button>
        </>
      }
    >
      {error ? (
        <Empty
          title="That document would not open"
          body={error}
          action={<Button onClick={() => setAttempt((n) => n + 1)}>Try again</Button>}
        />
      ) : address ? (
        <iframe className="doc-preview" title={`Preview of ${doc?.name}`} src={address} />
      ) : (
        <Skeleton height={420} />
      )}
    </Modal>
  );
}
