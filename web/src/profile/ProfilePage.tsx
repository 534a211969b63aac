// The candidate profile: every generated resume and form answer is built from it. The same page
// serves a candidate's own profile and an operator working on a candidate's.

import { History } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { Link, useLocation } from "wouter";
import { PersonAvatar } from "../board/PersonAvatar";
import { monogram } from "../board/monogram";
import { backendClient } from "../shell/backendClient";
import { Button, Section, Skeleton } from "../shell/kit";
import type { EditorProps } from "./editors/editorCommon";
import { editedNote, lastEdits } from "./revisions/editedNotes";
import { EducationCard, ExperienceCard, ProjectsCard, SummaryCard } from "./HistoryCards";
import { CertificationsCard, DefaultsCard, ScreeningCard, SkillsCard } from "./PreferenceCards";
import type { SectionKey } from "./profileSections";
import { bannerName, contactLine, displayName } from "./profileText";
import { isEditorId, withoutParam, type EditorId } from "./profileRoute";
import { computeReadiness, readinessInput } from "./readiness";
import { ReadinessPill } from "./ReadinessPill";
import { RevisionDrawer } from "./revisions/RevisionDrawer";
import { resumeSource } from "../documents/usableResume";
import { useCandidateProfile } from "./useCandidateProfile";
import { useRevisions } from "./revisions/useRevisions";
import { PROFILE_EDITORS } from "./editors/profileEditors";
import { ApplicationAccountsCard } from "../mailbox/ApplicationAccountsCard";

function useSessionEmail(): string | null {
  const [email, setEmail] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    void backendClient.auth.getSession().then(({ data }) => {
      if (live) setEmail(data.session?.user.email ?? null);
    });
    return () => {
      live = false;
    };
  }, []);
  return email;
}

/** Opens what the address asks for on arrival and takes the parameter out of the address. */
function useArrivalParams(openEditor: (id: EditorId) => void, openHistory: () => void) {
  const [path, navigate] = useLocation();
  const handled = useRef(false);
  useEffect(() => {
    if (handled.current) return;
    handled.current = true;
    const params = new URLSearchParams(window.location.search);
    let search = window.location.search;
    const edit = params.get("edit");
    if (edit !== null) {
      if (isEditorId(edit)) openEditor(edit);
      search = withoutParam("", search, "", "edit");
    }
    if (params.get("history") === "open") {
      openHistory();
      search = withoutParam("", search, "", "history");
    }
    if (search !== window.location.search)
      navigate(`${path}${search}${window.location.hash}`, { replace: true });
  }, [navigate, openEditor, openHistory, path]);
}

export function ProfilePage() {
  const profile = useCandidateProfile();
  const { row, busy, error, scope, saving, patch } = profile;
  const sessionEmail = useSessionEmail();
  const history = useRevisions(backendClient, scope);
  const [editor, setEditor] = useState<EditorId | null>(null);
  const [historyOpen, setHistoryOpen] = useState(false);
  const openHistory = useMemo(() => () => setHistoryOpen(true), []);
  useArrivalParams(setEditor, openHistory);

  const edits = useMemo(
    () => lastEdits(history.revisions, sessionEmail),
    [history.revisions, sessionEmail],
  );
  const note = (...keys: SectionKey[]) => editedNote(edits, keys);
  const onBehalf = scope?.enforcedBy === "filter";

  if (!row) {
    return (
      <div className="page profile-page">
        {busy ? (
          <div className="stack-4">
            <Skeleton height={120} />
            <Skeleton height={200} />
            <Skeleton height={200} />
          </div>
        ) : (
          error && <div className="field-error">{error}</div>
        )}
      </div>
    );
  }

  const source = resumeSource(profile.usableResumeDocument, row.resume_storage_path);
  const readiness =
    source.kind === "unknown"
      ? null
      : computeReadiness(
          readinessInput(row),
          source.kind === "document" || source.kind === "profile",
        );
  const name = displayName(row);
  const editorProps = (id: EditorId): EditorProps => ({
    open: editor === id,
    onClose: () => setEditor(null),
    row,
    saving,
    saveError: error,
    patch: save,
    onBehalf,
  });
  const edit = (id: EditorId) => () => setEditor(id);
  // Every save is a revision: the history and the edited notes follow it at once.
  const save = async (fields: Record<string, unknown>) => {
    const ok = await patch(fields);
    if (ok) void history.load();
    return ok;
  };

  return (
    <div className="page profile-page">
      {error && <div className="field-error">{error}</div>}
      {onBehalf && (
        <div className="profile-banner" role="note">
          Editing on behalf of {bannerName(row)}. Changes are saved to their profile and attributed
          to you.
        </div>
      )}
      <div className="profile-group">
        <div className="row-3 between">
          <h2 className="profile-group-title">Identity &amp; documents</h2>
          <Button
            size="sm"
            iconLeft={<History size={14} aria-hidden="true" />}
            onClick={openHistory}
          >
            Revision history
          </Button>
        </div>
        <div className="profile-identity-row">
          <Section
            action={
              <Button size="sm" onClick={edit("personal")} aria-label="Edit personal information">
                Edit
              </Button>
            }
            footer={
              note("identity", "contact", "links") ? (
                <span className="text-faint t-12">{note("identity", "contact", "links")}</span>
              ) : undefined
            }
          >
            <div className="row-4">
              <PersonAvatar size="lg" round>
                {monogram(name)}
              </PersonAvatar>
              <div className="stack-2">
                <div className="row-3 wrap">
                  <h1 className="profile-name">{name}</h1>
                  {readiness && <ReadinessPill readiness={readiness} />}
                </div>
                <div className="text-muted">{contactLine(row)}</div>
              </div>
            </div>
          </Section>
          <Section title="Resume">
            <p>
              {source.kind === "document"
                ? source.name
                : source.kind === "profile"
                  ? "A resume from the profile is on file."
                  : source.kind === "none"
                    ? "Nothing uploaded yet."
                    : null}
            </p>
            <Link href="/documents" className="link-button">
              Manage in Documents
            </Link>
          </Section>
          <Section title="Cover letter">
            <p>
              {profile.coverLetters > 0
                ? `${profile.coverLetters} written from this profile so far.`
                : "Written per application from this profile."}
            </p>
          </Section>
        </div>
      </div>
      <div className="profile-group">
        <div className="stack-1">
          <h2 className="profile-group-title">Profile details</h2>
          <p className="text-muted t-13">Every generated resume is built from exactly this.</p>
        </div>
        <div className="profile-columns">
          <div className="stack-4">
            <SummaryCard row={row} onEdit={edit("summary")} note={note("summary")} />
            <ExperienceCard row={row} onEdit={edit("experience")} note={note("work_experience")} />
            <ProjectsCard row={row} onEdit={edit("projects")} note={note("projects")} />
            <EducationCard row={row} onEdit={edit("education")} note={note("education")} />
          </div>
          <div className="stack-4">
            <DefaultsCard
              row={row}
              onEdit={edit("defaults")}
              note={note("preferences", "work_authorization", "eeo")}
            />
            <ScreeningCard row={row} onEdit={edit("screening")} note={note("screening")} />
            <SkillsCard row={row} onEdit={edit("skills")} note={note("skills")} />
            <CertificationsCard
              row={row}
              onEdit={edit("certifications")}
              note={note("certifications")}
            />
            {scope && <ApplicationAccountsCard candidate={scope.userId} />}
          </div>
        </div>
      </div>
      <RevisionDrawer
        open={historyOpen}
        onClose={() => setHistoryOpen(false)}
        scope={scope}
        revisions={history.revisions}
        busy={history.busy}
        error={history.error}
        sessionEmail={sessionEmail}
        onRetry={() => void history.load()}
        onRestored={async () => {
          await Promise.all([profile.load(), history.load()]);
        }}
      />
      {PROFILE_EDITORS.map(([id, Editor]) => (
        <Editor key={id} {...editorProps(id)} />
      ))}
    </div>
  );
}
