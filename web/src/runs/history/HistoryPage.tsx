// "Recent work": every run of the active candidate this device holds, local and cloud, with
// search, filters, documents, projects and the employer's response.
import { Search } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { backendClient } from "../../shell/backendClient";
import { formatBackendError } from "../../shell/formatBackendError";
import {
  Button,
  Empty,
  Input,
  Pill,
  Segmented,
  Skeleton,
  StaggerList,
  pageOf,
  showMoreLabel,
  useToast,
} from "../../shell/kit";
import { useCostVisibility } from "../../partner/costVisibility";
import { timeAgo } from "../../board/timeAgo";
import { appLogDir, failureText, openPath } from "../../engine/nativeBridge";
import { FolderPathDialog } from "../records/FolderPathDialog";
import { isMissingFolderProgram } from "../records/missingFolderProgram";
import type { RunSummary } from "../../engine/bridgeTypes";
import { onCloudRunSynced } from "../cloud/syncCloudRun";
import { RunDocuments } from "../detail/RunDocuments";
import {
  bucketCounts,
  filterRuns,
  historyTotals,
  searchRuns,
  type BucketFilter,
} from "./historyList";
import { HistoryHero } from "./HistoryHero";
import { HistoryRow } from "./HistoryRow";
import { setEmployerResponse, type EmployerResponse } from "./runFacts";
import { lookUpRemoteDocument, type RemoteDocument } from "./remoteDocuments";
import { useRunFacts } from "./useRunFacts";
import { useRunHistory } from "./useRunHistory";

interface RunRemote {
  resume: RemoteDocument | null;
  letter: RemoteDocument | null;
}

const LOADING: RemoteDocument = { signedUrl: null, loading: true, error: null };

export function HistoryPage() {
  const history = useRunHistory();
  const { runs, loading, scope } = history;
  const costsVisible = useCostVisibility();
  const toast = useToast();
  const [filter, setFilter] = useState<BucketFilter>("all");
  const [search, setSearch] = useState("");
  const [page, setPage] = useState(1);
  const [expanded, setExpanded] = useState<string | null>(null);
  const [remote, setRemote] = useState<Map<string, RunRemote>>(() => new Map());
  const lookups = useRef(new Map<string, number>());
  const [pending, setPending] = useState<Map<string, EmployerResponse>>(() => new Map());
  const [error, setError] = useState<string | null>(null);

  useEffect(() => setPage(1), [filter, search, history.loads]);
  useEffect(() => setError(history.error), [history.error]);

  const searched = useMemo(() => searchRuns(runs, search), [runs, search]);
  const counts = useMemo(() => bucketCounts(searched), [searched]);
  const filtered = useMemo(() => filterRuns(searched, filter), [searched, filter]);
  const shownPage = useMemo(() => pageOf(filtered, page), [filtered, page]);
  const shown = shownPage.items;
  const totals = useMemo(() => historyTotals(runs), [runs]);
  const factsState = useRunFacts(scope, shown);
  const { facts } = factsState;

  // A finished cloud sync of one of this candidate's runs brings its new files into the list.
  const runsRef = useRef(runs);
  runsRef.current = runs;
  const { reload } = history;
  const { forget } = factsState;
  useEffect(
    () =>
      onCloudRunSynced((synced) => {
        if (!scope || synced.candidate !== scope.userId) return;
        const run = runsRef.current.find((r) => r.cloud_run_id === synced.run);
        if (run) {
          forget(run.run_dir);
          setRemote((previous) => {
            const next = new Map(previous);
            next.delete(run.run_dir);
            return next;
          });
        }
        reload();
      }),
    [scope, reload, forget],
  );

  // Documents kept by the backend, looked up when a run without local files is expanded.
  useEffect(() => {
    if (!expanded || !scope) return;
    const run = runs.find((r) => r.run_dir === expanded);
    const runFacts = facts.get(expanded);
    if (!run || run.resume_pdf || !runFacts) return;
    if (!runFacts.resumeDocumentId && !runFacts.coverLetterDocumentId) return;
    if (lookups.current.has(expanded) || remote.has(expanded)) return;
    const ticket = Math.random();
    lookups.current.set(expanded, ticket);
    const wantResume = runFacts.resumeDocumentId;
    const wantLetter = run.cover_letter_pdf ? null : runFacts.coverLetterDocumentId;
    setRemote((previous) =>
      new Map(previous).set(expanded, {
        resume: wantResume ? LOADING : null,
        letter: wantLetter ? LOADING : null,
      }),
    );
    void Promise.all([
      wantResume ? lookUpRemoteDocument(backendClient, wantResume) : null,
      wantLetter ? lookUpRemoteDocument(backendClient, wantLetter) : null,
    ]).then(([resume, letter]) => {
      if (lookups.current.get(expanded) !== ticket) return;
      lookups.current.delete(expanded);
      setRemote((previous) => new Map(previous).set(expanded, { resume, letter }));
    });
  }, [expanded, scope, runs, facts, remote]);

  const togglePreview = (runDir: string) => {
    if (expanded === runDir) {
      setExpanded(null);
      lookups.current.delete(runDir);
      setRemote((previous) => {
        const next = new Map(previous);
        next.delete(runDir);
        return next;
      });
    } else setExpanded(runDir);
  };

  const respond = async (run: RunSummary, value: EmployerResponse) => {
    const current = facts.get(run.run_dir);
    if (!current?.rowId || value === current.response || pending.has(run.run_dir)) return;
    setPending((p) => new Map(p).set(run.run_dir, value));
    try {
      const saved = await setEmployerResponse(backendClient, current.rowId, value);
      factsState.setFacts(run.run_dir, {
        ...(facts.get(run.run_dir) ?? current),
        response: saved.status,
        responseAt: saved.at,
      });
      factsState.bumpGeneration();
    } catch (failure) {
      toast.error("Couldn't record the response", formatBackendError(failure));
    } finally {
      setPending((p) => {
        const next = new Map(p);
        next.delete(run.run_dir);
        return next;
      });
    }
  };

  // Without a program to show folders, the folder's path is shown so it can be copied.
  const [folder, setFolder] = useState<{ path: string; note?: string } | null>(null);
  const openScreenshots = async (run: RunSummary) => {
    const note = "Screenshots, when the run took any, are in its screenshots folder.";
    try {
      await openPath(`${run.run_dir}/screenshots`);
    } catch (first) {
      if (isMissingFolderProgram(failureText(first))) return setFolder({ path: run.run_dir, note });
      try {
        await openPath(run.run_dir);
        toast.info("No screenshots", "Opened the run folder instead.");
      } catch (failure) {
        if (isMissingFolderProgram(failureText(failure))) setFolder({ path: run.run_dir, note });
        else toast.error("Couldn't open", failureText(failure));
      }
    }
  };
  const open = (path: string | null) => {
    if (!path) return;
    void openPath(path).catch((failure) => {
      if (isMissingFolderProgram(failureText(failure))) setFolder({ path });
      else toast.error("Couldn't open", failureText(failure));
    });
  };
  const openLogs = useCallback(async () => {
    try {
      await openPath(await appLogDir());
    } catch (failure) {
      setError(failure instanceof Error ? failure.message : String(failure));
    }
  }, []);
  const refresh = () => reload();

  // Every figure counts the rows the list below is made of, so the two never disagree.
  const figures = {
    total: totals.applications,
    madeIt: totals.success,
    week: totals.week,
    practice: totals.practice,
    cost: totals.cost,
  };
  const trimmed = search.trim();

  let list;
  if (loading && runs.length === 0) {
    list = (
      <div className="history-list" aria-busy="true">
        {Array.from({ length: 5 }, (_, i) => (
          <Skeleton key={i} height={62} rounded="md" />
        ))}
      </div>
    );
  } else if (runs.length === 0) {
    list = (
      <Empty
        title="Nothing applied yet"
        body={
          costsVisible
            ? "When you start applying, every run lives here: cost, duration, screenshots, the whole story."
            : "When you start applying, every run lives here: duration, screenshots, the whole story."
        }
      />
    );
  } else if (trimmed && filtered.length === 0) {
    list = (
      <Empty
        title={`No runs match "${trimmed}"`}
        body={
          filter === "all"
            ? "Search looks at the role, company, location, posting link and result of every run."
            : "Nothing in this filter matches. Try All, or a shorter search."
        }
        action={<Button onClick={() => setSearch("")}>Clear search</Button>}
      />
    );
  } else if (filtered.length === 0) {
    list = (
      <Empty
        title="Nothing in this filter"
        body={
          filter === "failed"
            ? "No failed runs — nothing to analyse."
            : "Nothing made it through yet."
        }
      />
    );
  } else {
    list = (
      <StaggerList className="history-list">
        {shown.map((run) => {
          const runFacts = facts.get(run.run_dir);
          const isOpen = expanded === run.run_dir;
          const runRemote = remote.get(run.run_dir);
          return (
            <div key={run.run_dir}>
              <HistoryRow
                run={run}
                facts={runFacts}
                costsVisible={costsVisible}
                expanded={isOpen}
                canPreview={!!run.resume_pdf || !!runFacts?.resumeDocumentId}
                pendingResponse={pending.get(run.run_dir) ?? null}
                respondedAgo={timeAgo(runFacts?.responseAt)}
                onTogglePreview={() => togglePreview(run.run_dir)}
                onOpenFolder={() => open(run.run_dir)}
                onOpenCoverLetter={() => open(run.cover_letter_pdf)}
                onOpenScreenshots={() => void openScreenshots(run)}
                onRespond={(value) => void respond(run, value)}
              />
              {isOpen && (
                <div className="history-preview">
                  <RunDocuments
                    resumePdf={run.resume_pdf}
                    coverLetterPdf={run.cover_letter_pdf}
                    coverage={null}
                    generating={false}
                    resumeRemote={run.resume_pdf ? null : (runRemote?.resume ?? null)}
                    coverLetterRemote={run.cover_letter_pdf ? null : (runRemote?.letter ?? null)}
                  />
                </div>
              )}
            </div>
          );
        })}
      </StaggerList>
    );
  }

  return (
    <div className="page">
      <HistoryHero figures={figures} costsVisible={costsVisible} />
      <div className="history-header">
        <Segmented
          aria-label="Filter runs"
          value={filter}
          onChange={setFilter}
          items={[
            { value: "all", label: `All ${counts.all}` },
            { value: "ok", label: `Made it through ${counts.ok}` },
            { value: "failed", label: `Failed ${counts.failed}` },
          ]}
        />
        <div className="history-search">
          <Input
            id="history-search"
            type="search"
            aria-label="Search recent work by role, company, location, ATS or result"
            placeholder="Search role, company, ATS"
            iconLeft={<Search size={14} aria-hidden="true" />}
            value={search}
            disabled={runs.length === 0}
            onChange={(event) => setSearch(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Escape" && search) {
                event.preventDefault();
                setSearch("");
              }
            }}
          />
        </div>
        <Button loading={loading} onClick={refresh}>
          Refresh
        </Button>
        {history.dataDir && (
          <Button
            variant="ghost"
            onClick={() => void openPath(`${history.dataDir}/runs`).catch(() => undefined)}
          >
            Open runs folder
          </Button>
        )}
        <Button variant="ghost" onClick={() => void openLogs()}>
          Open logs folder
        </Button>
      </div>
      <div className="history-lines">
        {error && <Pill tone="danger">{error}</Pill>}
        {history.note && <Pill tone="warn">{history.note}</Pill>}
        <span className="text-muted">
          Only runs linked to this candidate are shown. Older unlinked folders remain on this
          device.
        </span>
      </div>
      {list}
      {shownPage.remaining > 0 && (
        <Button variant="ghost" onClick={() => setPage((n) => n + 1)}>
          {showMoreLabel(shownPage.remaining)}
        </Button>
      )}
      <FolderPathDialog
        path={folder?.path ?? null}
        note={folder?.note}
        onClose={() => setFolder(null)}
      />
    </div>
  );
}
