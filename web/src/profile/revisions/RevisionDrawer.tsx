// Every save of the profile, newest first and grouped by day: what each changed, how it compares
// with the profile now, and restoring one section or all of them.

import { useEffect, useMemo, useRef, useState } from "react";
import type { CandidateScope } from "../../partner/candidateScope";
import { backendClient } from "../../shell/backendClient";
import { formatBackendError } from "../../shell/formatBackendError";
import { Button, cx, Drawer, Empty, Modal, Segmented, Skeleton, useToast } from "../../shell/kit";
import { sectionByKey, type SectionKey } from "../profileSections";
import { describeChange, type SectionDiff } from "./revisionDiff";
import { sectionList } from "./revisionLabels";
import {
  labelsOf,
  restorableSections,
  restoreFooterNote,
  revisionDiffs,
  type RevisionMode,
} from "./revisionPlan";
import { restoreRevision, type ProfileRevision } from "./revisionStore";
import { dayGroups, revisionView, type RevisionView } from "./revisionView";

export interface RevisionDrawerProps {
  open: boolean;
  onClose: () => void;
  scope: CandidateScope | null;
  revisions: ProfileRevision[];
  busy: boolean;
  error: string | null;
  sessionEmail: string | null;
  onRetry: () => void;
  onRestored: () => Promise<void> | void;
}

interface Confirm {
  revision: RevisionView;
  sections: SectionKey[];
  /** One section asked for, or all restorable sections. */
  all: boolean;
}

function DiffBlock({
  diff,
  restorable,
  canRestore,
  onRestore,
}: {
  diff: SectionDiff;
  restorable: boolean;
  canRestore: boolean;
  onRestore: () => void;
}) {
  return (
    <div className="rev-diff">
      <div className="row-2 between">
        <div>
          <div className="text-strong">{sectionByKey(diff.section)?.label}</div>
          <div className="text-muted t-12">{diff.summary}</div>
        </div>
        <Button
          size="sm"
          onClick={onRestore}
          disabled={!restorable || !canRestore}
          title={
            !restorable
              ? "This section already matches the current profile."
              : !canRestore
                ? "The candidate is still loading. Try again in a moment."
                : undefined
          }
        >
          Restore
        </Button>
      </div>
      {diff.changes.length > 0 && (
        <ul className="rev-changes">
          {diff.changes.map((change, i) => {
            const line = describeChange(change);
            return (
              <li key={`${change.column}-${i}`}>
                <span className="medium">{line.label}</span>
                {line.tag && <span className={cx("rev-tag", `is-${line.tag}`)}>{line.tag}</span>}
                {line.detail && <span className="text-muted"> {line.detail}</span>}
                {line.was !== undefined && (
                  <div className="rev-was-now t-12">
                    <div>
                      <span className="text-faint">was</span> {line.was}
                    </div>
                    <div>
                      <span className="text-faint">now</span> {line.now}
                    </div>
                  </div>
                )}
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}

export function RevisionDrawer(props: RevisionDrawerProps) {
  const { open, onClose, scope, revisions, busy, error, sessionEmail, onRetry, onRestored } = props;
  const toast = useToast();
  const [expanded, setExpanded] = useState<string | null>(null);
  const [mode, setMode] = useState<RevisionMode>("changed");
  const [confirm, setConfirm] = useState<Confirm | null>(null);
  const [restoring, setRestoring] = useState(false);
  const [restoreError, setRestoreError] = useState<string | null>(null);
  const [highlight, setHighlight] = useState<string | null>(null);
  const listTop = useRef<HTMLDivElement>(null);

  const views = useMemo(
    () => revisions.map((r) => revisionView(r, sessionEmail)),
    [revisions, sessionEmail],
  );
  const groups = useMemo(() => dayGroups(views), [views]);

  useEffect(() => {
    if (open) return;
    setExpanded(null);
    setConfirm(null);
    setRestoreError(null);
  }, [open]);
  useEffect(() => {
    if (!highlight) return;
    const timer = setTimeout(() => setHighlight(null), 2400);
    return () => clearTimeout(timer);
  }, [highlight]);

  const close = () => {
    if (!confirm) onClose();
  };

  const runRestore = async () => {
    if (!confirm || !scope) return;
    setRestoring(true);
    setRestoreError(null);
    try {
      await restoreRevision(
        backendClient,
        scope,
        confirm.revision.id,
        confirm.all ? undefined : confirm.sections,
      );
      await onRestored();
      toast.success(
        `Restored from revision ${confirm.revision.revisionNo}`,
        `${sectionList(labelsOf(confirm.sections))} went back to that save.`,
      );
      setConfirm(null);
      setExpanded(null);
      setHighlight("newest");
      listTop.current?.scrollIntoView?.({ behavior: "smooth", block: "start" });
    } catch (failure) {
      setRestoreError(formatBackendError(failure));
    } finally {
      setRestoring(false);
    }
  };

  const body = () => {
    if (busy && revisions.length === 0) {
      return (
        <div className="stack-3">
          <Skeleton height={48} />
          <Skeleton height={48} />
          <Skeleton height={48} />
        </div>
      );
    }
    if (error) {
      return (
        <Empty
          title="The history did not load"
          body={error}
          action={<Button onClick={onRetry}>Try again</Button>}
        />
      );
    }
    if (revisions.length <= 1) {
      return (
        <Empty
          title="No edits yet"
          body="Every save lands here with what changed and who changed it, and any of them can be put back."
        />
      );
    }
    return groups.map((group) => (
      <div key={`${group.heading}-${group.items[0]!.id}`} className="rev-day">
        <div className="eyebrow">{group.heading}</div>
        <ol className="rev-list">
          {group.items.map((view) => {
            const index = revisions.findIndex((r) => r.id === view.id);
            const newest = index === 0;
            const isOpen = expanded === view.id;
            return (
              <li
                key={view.id}
                className={cx(
                  "rev-item",
                  isOpen && "is-open",
                  newest && highlight && "is-highlight",
                )}
              >
                <span
                  className={cx("rev-node", newest && "is-current", view.isStart && "is-start")}
                >
                  {view.revisionNo}
                </span>
                <div className="stack-2 grow">
                  <button
                    type="button"
                    className="rev-head"
                    aria-expanded={isOpen}
                    onClick={() => {
                      setExpanded(isOpen ? null : view.id);
                      setMode("changed");
                    }}
                  >
                    <span className="text-strong">{view.title}</span>
                    <span className="text-muted t-12">
                      {[view.actor, view.when].filter(Boolean).join(" · ")}
                    </span>
                  </button>
                  <div className="profile-chips">
                    <span className={cx("rev-source", `is-${view.source.tone}`)}>
                      {view.source.label}
                    </span>
                    {newest && <span className="rev-chip">Current</span>}
                    {view.sections.map((s) => (
                      <span key={s.key} className="rev-chip">
                        {s.label}
                      </span>
                    ))}
                    {view.isNoop && <span className="rev-chip">Nothing changed</span>}
                  </div>
                  {isOpen && (
                    <OpenRevision
                      revisions={revisions}
                      index={index}
                      view={view}
                      mode={mode}
                      onMode={setMode}
                      canRestore={scope !== null}
                      onAsk={(sections, all) => {
                        setRestoreError(null);
                        setConfirm({ revision: view, sections, all });
                      }}
                    />
                  )}
                </div>
              </li>
            );
          })}
        </ol>
      </div>
    ));
  };

  const labels = confirm ? labelsOf(confirm.sections) : [];
  return (
    <>
      <Drawer
        open={open}
        onClose={close}
        title="Revision history"
        description="Every save to this profile, newest first. Open one to see what it changed."
        wide
      >
        <div ref={listTop} />
        <div className="stack-4">{open && body()}</div>
      </Drawer>
      <Modal
        open={confirm !== null}
        onClose={() => !restoring && setConfirm(null)}
        dismissible={!restoring}
        title={confirm ? `Restore from revision ${confirm.revision.revisionNo}` : undefined}
        description={confirm ? `Saved ${confirm.revision.exact}.` : undefined}
        footer={
          <>
            {restoreError && <div className="field-error">{restoreError}</div>}
            <Button onClick={() => setConfirm(null)} disabled={restoring}>
              Cancel
            </Button>
            <Button variant="primary" loading={restoring} onClick={() => void runRestore()}>
              Restore
            </Button>
          </>
        }
      >
        <div className="stack-2">
          <p>
            {labels.length === 1
              ? "This section goes back to what that revision holds:"
              : "These sections go back to what that revision holds:"}
          </p>
          <ul className="rev-confirm-list">
            {labels.map((l) => (
              <li key={l}>{l}</li>
            ))}
          </ul>
          {confirm?.sections.includes("contact") && (
            <p className="text-warn">Contact includes the email address.</p>
          )}
          <p className="text-muted t-13">
            Nothing is lost: the profile as it stands right now stays in the history, and this adds
            a revision on top.
          </p>
        </div>
      </Modal>
    </>
  );
}

function OpenRevision({
  revisions,
  index,
  view,
  mode,
  onMode,
  canRestore,
  onAsk,
}: {
  revisions: ProfileRevision[];
  index: number;
  view: RevisionView;
  mode: RevisionMode;
  onMode: (mode: RevisionMode) => void;
  canRestore: boolean;
  onAsk: (sections: SectionKey[], all: boolean) => void;
}) {
  const diffs = revisionDiffs(revisions, index, mode);
  const restorable = restorableSections(revisions, index);
  const newest = index === 0;
  return (
    <div className="rev-open stack-3">
      <div className="row-2 between wrap">
        <span className="text-muted t-12">
          Revision {view.revisionNo} saved {view.exact}
        </span>
        <Segmented
          items={[
            { value: "changed", label: "What changed" },
            { value: "compare", label: "Compare with current" },
          ]}
          value={mode}
          onChange={onMode}
        />
      </div>
      {diffs.length === 0 ? (
        <p className="text-muted">
          {mode === "compare"
            ? newest
              ? "This is the profile as it stands."
              : "Everything in this revision already matches the current profile."
            : "This save wrote no field differently."}
        </p>
      ) : (
        diffs.map((diff) => (
          <DiffBlock
            key={diff.section}
            diff={diff}
            restorable={restorable.includes(diff.section)}
            canRestore={canRestore}
            onRestore={() => onAsk([diff.section], false)}
          />
        ))
      )}
      <div className="row-2 between wrap">
        <span className="text-muted t-12">{restoreFooterNote(newest, restorable)}</span>
        <Button
          size="sm"
          disabled={!canRestore || restorable.length === 0}
          title={
            canRestore || restorable.length === 0
              ? undefined
              : "The candidate is still loading. Try again in a moment."
          }
          onClick={() => onAsk(restorable, true)}
        >
          Restore all
        </Button>
      </div>
    </div>
  );
}
