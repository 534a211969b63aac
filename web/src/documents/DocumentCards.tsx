// The documents page's cards: the resume upload, the master resume and the profile links.

import { FileText, Loader2 } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useLocation } from "wouter";
import { Button, cx, Input, Meter, Section, Skeleton } from "../shell/kit";
import { isWebAddress, PICKER_EXTENSIONS, uploadProblem } from "./documentStore";
import { readinessNote } from "./documentView";
import type { CandidateProfileRow } from "../profile/profileRow";
import type { Readiness } from "../profile/readiness";

export const FILE_NOTE = "PDF, DOCX, PNG, JPEG, plain text or Markdown. Up to 10 MB.";

export function UploadCard({
  busy,
  onFile,
}: {
  busy: string | null;
  onFile: (file: File) => void;
}) {
  const [over, setOver] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const picker = useRef<HTMLInputElement>(null);
  const take = (file: File | undefined) => {
    if (!file) return;
    const refused = uploadProblem(file);
    setProblem(refused);
    if (!refused) onFile(file);
  };
  return (
    <Section>
      <div className="eyebrow">Upload</div>
      <h3 className="section-title">Add a resume</h3>
      <button
        type="button"
        className={cx("drop-zone", over && "is-over")}
        aria-label="Upload a resume"
        disabled={busy !== null}
        onClick={() => picker.current?.click()}
        onDragOver={(e) => {
          e.preventDefault();
          setOver(true);
        }}
        onDragLeave={() => setOver(false)}
        onDrop={(e) => {
          e.preventDefault();
          setOver(false);
          take(e.dataTransfer.files[0]);
        }}
      >
        {busy !== null ? (
          <>
            <Loader2 className="btn-spin" size={18} aria-hidden="true" />
            <span>Uploading {busy || "your file"}</span>
            <span className="text-muted t-12">This takes a moment.</span>
          </>
        ) : (
          <>
            <FileText size={18} aria-hidden="true" />
            <span>Drop a file here</span>
            <span className="text-muted t-12">or choose one</span>
          </>
        )}
      </button>
      <input
        ref={picker}
        type="file"
        hidden
        accept={PICKER_EXTENSIONS}
        data-testid="resume-file"
        onChange={(e) => {
          take(e.target.files?.[0]);
          e.target.value = "";
        }}
      />
      <p className="text-muted t-12">{FILE_NOTE}</p>
      {problem && <div className="field-error">{problem}</div>}
    </Section>
  );
}

export function MasterResumeCard({
  readiness,
  revisions,
}: {
  readiness: Readiness | null;
  revisions: number | null;
}) {
  const [, navigate] = useLocation();
  const tone = !readiness
    ? "neutral"
    : readiness.state === "ready"
      ? "good"
      : readiness.state === "ready_with_gaps"
        ? "warn"
        : "bad";
  return (
    <Section
      footer={
        <div className="row-2 between">
          <span className="text-muted t-12">
            {revisions === null
              ? " "
              : `${revisions} ${revisions === 1 ? "revision" : "revisions"} saved`}
          </span>
          <Button size="sm" onClick={() => navigate("/profile?history=open")}>
            Revision history
          </Button>
        </div>
      }
    >
      <div className="eyebrow">Master resume</div>
      <h3 className="section-title">Every generated document is written from this.</h3>
      {readiness ? (
        <>
          <Meter
            value={readiness.score / 100}
            label="Application readiness"
            display={`${readiness.score}%`}
            tone={tone}
          />
          <p className="text-muted t-13">{readinessNote(readiness)}</p>
        </>
      ) : (
        <Skeleton height={48} />
      )}
    </Section>
  );
}

const LINK_FIELDS = [
  ["linkedin_url", "LinkedIn", "https://www.linkedin.com/in/your-name"],
  ["github_url", "GitHub", "https://github.com/your-name"],
  ["portfolio_url", "Portfolio", "https://portfolio.example.com"],
  ["personal_website_url", "Personal site", "https://you.example.com"],
] as const;

const stored = (value: unknown) => (typeof value === "string" ? value : "");

/** The first problem of the changed links, or null; and the fields to save. */
export function linksToSave(
  boxes: Record<string, string>,
  row: CandidateProfileRow,
): { problem: string | null; fields: Record<string, string | null> } {
  const fields: Record<string, string | null> = {};
  for (const [column, label] of LINK_FIELDS) {
    const value = (boxes[column] ?? "").trim();
    if (value === stored(row[column]).trim()) continue;
    if (value !== "" && !isWebAddress(value))
      return { problem: `${label} has to start with http:// or https://.`, fields: {} };
    fields[column] = value || null;
  }
  return { problem: null, fields };
}

export function LinksSection({
  row,
  saving,
  patch,
  saveError,
}: {
  row: CandidateProfileRow | null;
  saving: boolean;
  patch: (fields: Record<string, unknown>) => Promise<boolean>;
  saveError: string | null;
}) {
  const [boxes, setBoxes] = useState<Record<string, string>>({});
  const [problem, setProblem] = useState<string | null>(null);
  const [failed, setFailed] = useState(false);
  useEffect(() => {
    if (row) setBoxes(Object.fromEntries(LINK_FIELDS.map(([c]) => [c, stored(row[c])])));
  }, [row]);
  if (!row) return <Skeleton height={160} />;
  const changed = LINK_FIELDS.some(([c]) => (boxes[c] ?? "").trim() !== stored(row[c]).trim());
  const save = async () => {
    const plan = linksToSave(boxes, row);
    setProblem(plan.problem);
    setFailed(false);
    if (plan.problem) return;
    setFailed(!(await patch(plan.fields)));
  };
  // The hook's error is read when the failure shows, not when the save started: it is the
  // error of this save.
  const message = problem ?? (failed ? saveError || "Those links did not save. Try again." : null);
  return (
    <Section title="Links that travel on every application">
      <div className="eyebrow">On the master</div>
      <div className="links-grid">
        {LINK_FIELDS.map(([column, label, placeholder]) => (
          <Input
            key={column}
            id={`doc-${column}`}
            label={label}
            placeholder={placeholder}
            spellCheck={false}
            value={boxes[column] ?? ""}
            onChange={(e) => {
              setProblem(null);
              setFailed(false);
              setBoxes((b) => ({ ...b, [column]: e.target.value }));
            }}
          />
        ))}
      </div>
      {message && <div className="field-error">{message}</div>}
      <div>
        <Button
          variant="primary"
          disabled={!changed || saving}
          loading={saving}
          onClick={() => void save()}
        >
          Save links
        </Button>
      </div>
    </Section>
  );
}
