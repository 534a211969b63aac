// The route "/": the ranked board of the active candidate with its tabs, filters, unlock
// strip, queue actions and one card per posting. It stays mounted, hidden and quiet, while a
// match's page is open.

import { RefreshCw } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useLocation } from "wouter";
import { formatBackendError } from "../shell/formatBackendError";
import { backendClient } from "../shell/backendClient";
import { Button, Empty, Skeleton, StaggerList, Tabs, useToast } from "../shell/kit";
import { useScopedUserId } from "../partner/candidateScope";
import { lookupEmployerLimits, type EmployerLimit } from "../engine/employerLimits";
import { useApplyQueue } from "../runs/queue/useApplyQueue";
import { autoAtsKind } from "../ats/atsClassifier";
import { activeFilterCount } from "./boardFilters";
import { matchCount } from "./boardReads";
import { BoardFilterBar } from "./BoardFilterBar";
import { boardSubtitle, emptyState, filterChips, TAB_LABELS } from "./boardTexts";
import { lookupCompanyLogos } from "./companyLogos";
import { JobCard } from "./JobCard";
import { JOB_CARD_KEYS_ID, JOB_CARD_KEYS_TEXT } from "./cardKeys";
import { focusWhenReady } from "../shell/focusWhenReady";
import { jobCardModel, type JobCardModel } from "./jobCardModel";
import { postingUrl } from "./matchRow";
import { lockNoteForKind } from "./profileFacts";
import { readPriorAttempts, triedDetail, triedNote, type PriorAttempt } from "./priorAttempts";
import { queueAllHint, queueAllPick } from "./queueAll";
import { UnlockStrip } from "./UnlockStrip";
import { useBoardFilters } from "./useBoardFilters";
import { useKeptScroll } from "./useKeptScroll";
import { useProgressiveCount } from "./useProgressiveCount";
import { useBoardQuery, type BoardTab } from "./useBoardQuery";
import { useCandidateLocations } from "./useCandidateLocations";
import { useUnlockStripData } from "./useUnlockStripData";

const NO_LOGOS = new Map<string, string>();

export function MatchesPage({ hidden }: { hidden: boolean }) {
  const toast = useToast();
  const [, navigate] = useLocation();
  const candidate = useScopedUserId();
  const locations = useCandidateLocations(candidate);
  const { filters, setFilters, clear, ready } = useBoardFilters(
    candidate,
    locations.saved,
    locations.settled,
  );
  const [tab, setTab] = useState<BoardTab>("all");
  const board = useBoardQuery(filters, tab, { ready });
  const queue = useApplyQueue(candidate);
  const idle = !board.busy && !board.refetching && board.error === null && board.scope !== null;
  const strip = useUnlockStripData(board.scope, board.fences, idle);
  const [refreshCount, setRefreshCount] = useState(0);
  const hiddenRef = useRef(hidden);
  hiddenRef.current = hidden;
  const pageRef = useRef<HTMLDivElement>(null);
  useKeptScroll(hidden, pageRef);

  const rows = useMemo(() => board.filterBy(tab), [board.filterBy, tab]);
  const drawn = useProgressiveCount(rows);
  const [logos, setLogos] = useState<ReadonlyMap<string, string>>(NO_LOGOS);
  const { targetRoles, customSites, fences, showLogos } = board;
  // Card models change only with their inputs, so unchanged cards are not drawn again.
  const cards = useMemo(() => {
    const built = new Map<string, JobCardModel>();
    for (const row of rows) {
      built.set(
        row.job_id,
        jobCardModel(row, { targetRoles, customSites, fences, showLogos, logos }),
      );
    }
    return built;
  }, [rows, targetRoles, customSites, fences, showLogos, logos]);

  // Limits and prior attempts of the shown postings.
  const urls = rows.map((r) => postingUrl(r) ?? "").join("\n");
  const jobIds = rows.map((r) => r.job_id).join(",");
  const [limits, setLimits] = useState<Map<string, EmployerLimit>>(new Map());
  const [attempts, setAttempts] = useState<{ key: string; map: Map<string, PriorAttempt> }>({
    key: "",
    map: new Map(),
  });
  const attemptsKey = `${candidate}|${jobIds}|${refreshCount}`;
  useEffect(() => {
    let live = true;
    void lookupEmployerLimits(candidate, urls.split("\n")).then((map) => live && setLimits(map));
    void readPriorAttempts(candidate, jobIds === "" ? [] : jobIds.split(",")).then(
      (map) => live && setAttempts({ key: attemptsKey, map }),
      () => live && setAttempts({ key: attemptsKey, map: new Map() }),
    );
    return () => {
      live = false;
    };
  }, [candidate, urls, jobIds, attemptsKey]);

  // Logos, only while the preference is on.
  const logoKey = board.showLogos
    ? rows
        .filter((r) => !r.jobs?.company_logo_url)
        .map((r) => r.job_id)
        .join(",")
    : "";
  useEffect(() => {
    if (logoKey === "") return;
    let live = true;
    const items = rows
      .filter((r) => r.jobs && !r.jobs.company_logo_url && r.jobs.company)
      .map((r) => ({ company: r.jobs!.company!, url: postingUrl(r) }));
    void lookupCompanyLogos(items).then((found) => live && setLogos(found));
    return () => {
      live = false;
    };
    // The key names the rows that need a logo.
  }, [logoKey]);

  const queuedUrls = new Set(queue.queue.map((e) => e.url));
  const overrideUrls = new Set(
    queue.queue.filter((e) => e.employerLimitOverride).map((e) => e.url),
  );
  const pick = queueAllPick({
    rows,
    cards,
    queuedUrls,
    limitedUrls: new Set(limits.keys()),
    passed: board.passed,
    targetRoles: board.targetRoles,
    attempts: attempts.map,
  });
  const attemptsRead = attempts.key === attemptsKey;

  const latest = useRef({ queue, board, toast });
  latest.current = { queue, board, toast };
  const onQueue = useCallback(async (job: JobCardModel, employerLimitOverride?: boolean) => {
    const { queue: current, toast: toasts } = latest.current;
    if (!current.ready || !job.url || job.applyMode !== "auto") return;
    await current.add([
      {
        url: job.url,
        jobId: job.jobId,
        ...(employerLimitOverride && { employerLimitOverride: true }),
      },
    ]);
    if (!hiddenRef.current) {
      toasts.success(
        employerLimitOverride ? "Queued past the employer limit" : "Queued",
        job.title,
      );
    }
  }, []);
  // A second press while the first is being added does nothing: one press, one toast.
  const queueingAll = useRef(false);
  const [addingAll, setAddingAll] = useState(false);
  const onQueueAll = async () => {
    const items = pick.taken.map((c) => ({ url: c.url!, jobId: c.jobId }));
    if (items.length === 0 || queueingAll.current) return;
    queueingAll.current = true;
    setAddingAll(true);
    try {
      // Postings already in the queue are not queued again, and are not counted again.
      const added = await queue.add(items);
      if (added > 0 && !hiddenRef.current)
        toast.success(`Queued ${added}`, "Open Applying to and run them.");
    } finally {
      queueingAll.current = false;
      setAddingAll(false);
    }
  };
  const onPass = useCallback((jobId: string) => {
    latest.current.board.togglePassed(jobId).catch((failure: unknown) => {
      if (!hiddenRef.current)
        latest.current.toast.error("That did not go through", formatBackendError(failure));
    });
  }, []);
  // Coming back from a match's page, focus returns to the card that opened it.
  const openedFrom = useRef<string | null>(null);
  useEffect(() => {
    const jobId = openedFrom.current;
    if (hidden || jobId === null) return;
    openedFrom.current = null;
    // The board puts its scroll position back itself.
    focusWhenReady(
      () =>
        pageRef.current?.querySelector<HTMLElement>(
          `.job-card[data-job-id="${CSS.escape(jobId)}"] .job-card-body`,
        ),
      { preventScroll: true },
    );
  }, [hidden]);
  const onOpenDetail = useCallback(
    (id: string) => {
      openedFrom.current = id;
      navigate(`/matches/${encodeURIComponent(id)}`);
    },
    [navigate],
  );
  const onQueueCard = useCallback(
    (model: JobCardModel, override?: boolean) => void onQueue(model, override),
    [onQueue],
  );

  // Toasts of the passed list: an import error once, a failed read once until it works again.
  const importShown = useRef<unknown>(null);
  useEffect(() => {
    const failure = board.importError;
    if (!failure || hidden || importShown.current === failure) return;
    importShown.current = failure;
    if (failure.reachedServer) {
      toast.error(
        "Dismissals synced, but this computer did not save that",
        `${failure.message}. The dismissals are on the server, so campaigns will skip them. This computer sends them again next time it starts.`,
      );
    } else {
      toast.error(
        "This machine's dismissals have not synced",
        `${failure.message}. They stay on this computer until it works, so a campaign run elsewhere can still queue them. The app tries again next time it starts.`,
      );
    }
  }, [board.importError, hidden, toast]);
  const readFailShown = useRef(false);
  useEffect(() => {
    if (!board.passedReadFailed) {
      readFailShown.current = false;
      return;
    }
    if (hidden || readFailShown.current) return;
    readFailShown.current = true;
    toast.error(
      "Could not check which roles are dismissed",
      "This board may be showing postings that were already passed on, and Queue all would queue them. Reload the board before you queue from it.",
    );
  }, [board.passedReadFailed, hidden, toast]);

  // The narrowest filter, when nothing matches them all.
  const band = tab === "all" || tab === "passed" ? null : tab;
  const filtered = activeFilterCount(filters) > 0;
  const emptyNow = rows.length === 0 && !board.refetching && !board.busy;
  const [hint, setHint] = useState<{ label: string; count: number; band: string | null } | null>(
    null,
  );
  const hintKey = JSON.stringify([filters, band, board.scope?.userId]);
  useEffect(() => {
    setHint(null);
    if (!(emptyNow && filtered && tab !== "passed" && idle && board.scope)) return;
    let live = true;
    const scope = board.scope;
    void Promise.all(
      filterChips(filters).map(async (chip) => ({
        label: chip.label,
        count: await matchCount(backendClient, scope, chip.without, board.fences, band, Date.now()),
      })),
    ).then((counted) => {
      const best = counted
        .filter((c): c is { label: string; count: number } => (c.count ?? 0) > 0)
        .sort((a, b) => b.count - a.count)[0];
      if (live && best) setHint({ ...best, band });
    });
    return () => {
      live = false;
    };
  }, [hintKey, emptyNow, idle]);

  const counts = board.counts;
  const tabs = (["all", "sweet_spot", "competitive", "weak", "passed"] as const)
    .map((value) => ({ value, count: value === "all" ? counts.all : counts[value] }))
    .filter((t) => t.value === "all" || t.value === tab || t.count === null || t.count > 0)
    .map((t) => ({ value: t.value, label: TAB_LABELS[t.value], count: t.count ?? undefined }));

  const allManual = pick.allManual;
  const loadedBand = band ? board.matches.filter((r) => r.score_band === band).length : 0;
  const empty = emptyState({
    tab,
    filters,
    loadedRows: board.matches.length,
    bandRows: loadedBand,
    passedCount: counts.passed,
    passedReadFailed: board.passedReadFailed,
    hint: hint && hint.band === band ? hint : null,
  });

  return (
    <div className="page" hidden={hidden} ref={pageRef}>
      <header className="page-hero">
        <span className="page-hero-eyebrow">Matches</span>
        <h1 className="page-hero-title">What fits, ranked.</h1>
        <p className="page-hero-sub">
          {boardSubtitle({
            tab,
            filters,
            passedCount: counts.passed,
            total: board.total,
            hasRows: board.matches.length > 0,
            hiddenUnsupported: board.hiddenUnsupported,
            shown: board.filterBy("all").length,
            passedShown: board.filterBy("passed").length,
          })}
        </p>
      </header>
      <p id={JOB_CARD_KEYS_ID} hidden>
        {JOB_CARD_KEYS_TEXT}
      </p>
      <UnlockStrip scope={board.scope} data={strip.line} ready={idle} />
      <div className="job-filters">
        <Tabs skin="filter" items={tabs} value={tab} onChange={setTab} label="Bands" />
        <div className="job-filters-actions">
          <Button
            variant="ghost"
            size="sm"
            iconLeft={
              <RefreshCw
                size={13}
                className={board.busy || board.refetching ? "btn-spin" : undefined}
                aria-hidden="true"
              />
            }
            onClick={() => {
              setRefreshCount((n) => n + 1);
              board.load();
            }}
          >
            Refresh
          </Button>
          {!allManual && (
            <Button
              variant="primary"
              size="sm"
              disabled={
                !queue.ready || !attemptsRead || board.passedReadFailed || pick.taken.length === 0
              }
              loading={addingAll}
              onClick={() => void onQueueAll()}
            >
              {pick.taken.length > 0 ? `Queue all ${pick.taken.length}` : "Queue all"}
            </Button>
          )}
        </div>
      </div>
      {(rows.length > 0 || !board.busy) && (
        <p className="field-hint">{queueAllHint(pick, board.passedReadFailed)}</p>
      )}
      {tab !== "passed" && (
        <BoardFilterBar
          filters={filters}
          onChange={setFilters}
          onClear={clear}
          total={board.total}
          shown={board.filterBy("all").length}
          scope={board.scope}
          fences={board.fences}
          home={locations.locations?.home ?? null}
          savedLocations={locations.saved?.picks ?? []}
          savedMode={locations.saved?.mode}
          onSaveLocations={locations.save}
          boardIdle={!board.busy && !board.refetching}
        />
      )}
      {board.refetching && (
        <div className="board-progress" role="status" aria-label="Updating results">
          <span />
        </div>
      )}
      {board.error && <p className="field-error">{board.error}</p>}
      {board.busy && rows.length === 0 ? (
        <div className="job-grid">
          {Array.from({ length: 6 }, (_, i) => (
            <Skeleton key={i} height={230} rounded="md" />
          ))}
        </div>
      ) : emptyNow && !board.error ? (
        <Empty
          title={empty.title}
          body={empty.body}
          action={
            empty.action === "clear" ? (
              <Button onClick={clear}>Clear filters</Button>
            ) : empty.action === "passed" ? (
              <Button onClick={() => setTab("passed")}>See what you dismissed</Button>
            ) : empty.action === "all" ? (
              <Button onClick={() => setTab("all")}>Show all</Button>
            ) : undefined
          }
        />
      ) : (
        <StaggerList className={board.refetching ? "job-grid is-refetching" : "job-grid"}>
          {rows.slice(0, drawn).map((row) => {
            const job = cards.get(row.job_id)!;
            const attempt = attempts.map.get(row.job_id);
            const limit = job.url ? limits.get(job.url) : undefined;
            return (
              <JobCard
                key={row.job_id}
                job={job}
                queued={job.url !== null && queuedUrls.has(job.url)}
                queueDisabled={!queue.ready}
                passed={board.passed.has(row.job_id)}
                onOpenDetail={onOpenDetail}
                onQueue={onQueueCard}
                onPass={onPass}
                limitedUntil={limit ? (limit.blockedUntil ?? "") : null}
                queuedOverride={job.url !== null && overrideUrls.has(job.url)}
                lockNote={
                  strip.facts && job.url
                    ? lockNoteForKind(strip.facts, autoAtsKind(job.url, board.customSites))
                    : null
                }
                triedNote={attempt ? triedNote(attempt) : null}
                triedDetail={attempt ? triedDetail(attempt) : null}
              />
            );
          })}
        </StaggerList>
      )}
    </div>
  );
}
