// The ranked board of the active candidate: rows, counts, fences and the passed set, loaded
// again when the filters change and when the candidate's runs change.

import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { backendClient } from "../shell/backendClient";
import { formatBackendError } from "../shell/formatBackendError";
import { tables } from "../shell/hostedBackend";
import { readPreferences } from "../shell/preferences";
import { runtimeConfig } from "../shell/runtimeConfig";
import { settingsStore } from "../shell/settingsStore";
import { userFilter } from "../shell/liveChange";
import { useLiveTable, type LiveReason } from "../shell/useLiveTable";
import { currentScope, scopeQuery, type CandidateScope } from "../partner/candidateScope";
import { readMailbox } from "../mailbox/mailbox";
import { onRecordOutcomes } from "../engine/outcomeTable";
import { appliedSet } from "./appliedSet";
import { atsKind } from "../ats/atsClassifier";
import { currentCustomAtsSites, loadCustomAtsSites } from "../ats/atsCustomSites";
import type { CustomAtsSite } from "../ats/atsKinds";
import { defaultBoardFilters, type BoardFilters } from "./boardFilters";
import {
  UNKNOWN_COUNTS,
  type BandCounts,
  type BoardFences,
  type LocationPickSets,
} from "./boardFences";
import {
  mergeLocationRows,
  readBandCounts,
  readLocationRows,
  readMainRows,
  readPickSets,
} from "./boardReads";
import {
  compareBoardRows,
  eligibleForUsPersonRole,
  isClearanceIneligible,
  needsSponsorship,
  visibleOnBoard,
  type SponsorshipProfile,
} from "./boardRules";
import { postingUrl, type MatchRow } from "./matchRow";
import { selectRows } from "./selectRows";
import { PassImportError, passedRoles, type PassedRoles } from "./passedRoles";

export type BoardTab = "all" | "sweet_spot" | "competitive" | "weak" | "passed";

export interface BoardCounts extends BandCounts {
  passed: number | null;
}

export interface ImportFailure {
  message: string;
  reachedServer: boolean;
}

const BAND_COUNT_TTL_MS = 15_000;
const LIVE_RELOAD_GAP_MS = 30_000;

const PROFILE_COLUMNS =
  "requires_h1b_sponsorship_now, requires_h1b_sponsorship_future, citizenship_status, visa_status, target_roles";

type ProfileRow = SponsorshipProfile & { target_roles?: unknown };

export const EMPTY_FENCES: BoardFences = {
  eligibleForUsPersonRole: null,
  clearanceIneligible: false,
  passedJobIds: [],
  onlyJobIds: null,
  workdayEnabled: false,
  manualApplyVisible: false,
  icimsCanary: false,
};

/** Rows with a posting, a posting address and an application system the rules recognise. */
export function usableRows(rows: readonly MatchRow[], sites: readonly CustomAtsSite[]) {
  const usable: MatchRow[] = [];
  let hiddenUnsupported = 0;
  for (const row of rows) {
    const url = postingUrl(row);
    if (!row.jobs || !url) continue;
    if (atsKind(url, sites)) usable.push(row);
    else hiddenUnsupported += 1;
  }
  return { usable, hiddenUnsupported };
}

/** The rows of one tab; the Passed tab's rows are already only the passed ones. */
export function filterByTab(rows: readonly MatchRow[], tab: BoardTab, passed: ReadonlySet<string>) {
  if (tab === "passed") return rows.filter((r) => passed.has(r.job_id));
  const live = rows.filter((r) => !passed.has(r.job_id));
  return tab === "all" ? live : live.filter((r) => r.score_band === tab);
}

const stringList = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : [];

export function useBoardQuery(
  filters: BoardFilters,
  tab: BoardTab,
  options: { ready?: boolean; roles?: PassedRoles } = {},
) {
  const ready = options.ready ?? true;
  const roles = options.roles ?? passedRoles;
  const [matches, setMatches] = useState<MatchRow[]>([]);
  const [busy, setBusy] = useState(false);
  const [refetching, setRefetching] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [counts, setCounts] = useState<BandCounts>(UNKNOWN_COUNTS);
  const [passed, setPassed] = useState<Set<string>>(new Set());
  const [passedReadFailed, setPassedReadFailed] = useState(false);
  const [importError, setImportError] = useState<ImportFailure | null>(null);
  const [showLogos, setShowLogos] = useState(false);
  const [targetRoles, setTargetRoles] = useState<string[]>([]);
  const [fences, setFences] = useState<BoardFences>(EMPTY_FENCES);
  const [scope, setScope] = useState<CandidateScope | null>(null);
  const [customSites, setCustomSites] = useState<CustomAtsSite[]>(currentCustomAtsSites());

  const generation = useRef(0);
  const controller = useRef<AbortController | null>(null);
  const startedAt = useRef(0);
  const running = useRef(false);
  const freshApplied = useRef(false);
  const passedFor = useRef<string | null>(null);
  const passedRef = useRef(passed);
  passedRef.current = passed;
  const shownRows = useRef(0);
  shownRows.current = matches.length;
  const countCache = useRef(new Map<string, { at: number; counts: BandCounts }>());
  const latest = useRef({ filters, onPassedTab: tab === "passed" });
  latest.current = { filters, onPassedTab: tab === "passed" };

  const run = useCallback(async () => {
    const gen = ++generation.current;
    controller.current?.abort();
    const abort = new AbortController();
    controller.current = abort;
    const current = () => gen === generation.current && !abort.signal.aborted;
    const { filters: pageFilters, onPassedTab } = latest.current;
    startedAt.current = Date.now();
    running.current = true;
    if (shownRows.current === 0) setBusy(true);
    else setRefetching(true);
    setError(null);
    try {
      const found = await currentScope();
      if (!current()) return;
      if (!found) throw new Error("Not signed in.");
      const candidate = found.userId;
      // Everything the fences need, read at once; the applied set does not depend on them.
      const applied = appliedSet(found, { fresh: freshApplied.current });
      applied.catch(() => undefined);
      freshApplied.current = false;
      const [
        logos,
        profile,
        inbox,
        serverPassed,
        legacy,
        sites,
        clearanceFence,
        manualVisible,
        canary,
      ] = await Promise.all([
        readPreferences(settingsStore).then(
          (p) => p.company_logos === true,
          () => false,
        ),
        scopeQuery(selectRows(backendClient, tables.candidateProfiles, PROFILE_COLUMNS), found)
          .limit(1)
          .abortSignal(abort.signal)
          .maybeSingle(),
        readMailbox(backendClient, candidate),
        roles.readPassedRoles(candidate).then(
          (ids) => ids,
          () => null,
        ),
        roles.pendingLegacyPasses(candidate).catch(() => [] as string[]),
        loadCustomAtsSites({ refresh: true }),
        runtimeConfig.boardClearanceFenceEnabled(),
        runtimeConfig.manualApplyVisible(),
        runtimeConfig.icimsCanaryEnabled(candidate),
      ]);
      if (!current()) return;
      if (profile.error) throw profile.error;
      const row = (profile.data ?? null) as ProfileRow | null;
      const serverOrLocal = serverPassed ?? [...passedRef.current];
      const passedIds = [...new Set([...serverOrLocal, ...legacy])];
      if (!current()) return;
      const baseFences: BoardFences = {
        eligibleForUsPersonRole: eligibleForUsPersonRole(row),
        clearanceIneligible: clearanceFence && isClearanceIneligible(row),
        passedJobIds: passedIds,
        onlyJobIds: null,
        workdayEnabled: inbox.status === "active",
        manualApplyVisible: manualVisible,
        icimsCanary: canary,
      };
      const queryFilters = onPassedTab ? defaultBoardFilters() : pageFilters;
      const queryFences = onPassedTab ? { ...baseFences, onlyJobIds: passedIds } : baseFences;
      const now = Date.now();

      let sets: LocationPickSets | null = null;
      const wantsLocations = queryFilters.locations.length > 0;
      const strict = wantsLocations && queryFilters.locationMode === "strict";
      if (wantsLocations) {
        try {
          sets = await readPickSets(backendClient, queryFilters.locations);
        } catch (failure) {
          if (strict) throw failure;
        }
      }
      if (!current()) return;

      // Band counts: the page's filters even on the Passed tab, without the only-these list.
      const countKey = JSON.stringify([
        candidate,
        pageFilters,
        baseFences.eligibleForUsPersonRole,
        baseFences.clearanceIneligible,
        baseFences.workdayEnabled,
        baseFences.icimsCanary,
        [...passedIds].sort(),
      ]);
      const cached = countCache.current.get(countKey);
      if (!cached || Date.now() - cached.at >= BAND_COUNT_TTL_MS) {
        setCounts(UNKNOWN_COUNTS);
        countCache.current.delete(countKey);
        void readBandCounts(
          backendClient,
          found,
          pageFilters,
          baseFences,
          sets,
          now,
          abort.signal,
        ).then((answer) => {
          if (!current()) return;
          if (answer.all !== null)
            countCache.current.set(countKey, { at: Date.now(), counts: answer });
          setCounts(answer);
        });
      } else setCounts(cached.counts);

      const locationRows =
        sets && !onPassedTab
          ? readLocationRows(
              backendClient,
              found,
              queryFilters,
              queryFences,
              sets,
              now,
              abort.signal,
            )
          : Promise.resolve([] as MatchRow[]);
      const mainRows = strict
        ? Promise.resolve([] as MatchRow[])
        : readMainRows(backendClient, found, queryFilters, queryFences, now, abort.signal);
      const [main, appliedNow, located] = await Promise.all([
        mainRows,
        applied.catch(() => ({ urlKeys: new Set<string>(), jobIds: new Set<string>() })),
        strict ? locationRows : locationRows.catch(() => [] as MatchRow[]),
      ]);
      if (!current()) return;

      setScope(found);
      setShowLogos(logos);
      setTargetRoles(stringList(row?.target_roles));
      setCustomSites(sites);
      setFences(baseFences);
      if (serverPassed !== null) {
        setPassedReadFailed(false);
        if (passedFor.current !== candidate) {
          passedFor.current = candidate;
          setPassed(new Set(passedIds));
          void roles.importLegacyPasses(candidate).then(
            async (result) => {
              if (!result || result.imported === 0) return;
              try {
                const again = await roles.readPassedRoles(candidate);
                if (passedFor.current === candidate) setPassed(new Set(again));
              } catch (failure) {
                // The imported passes are on the server; the next load shows them.
                console.warn("[passedRoles] re-read after the import failed", failure);
              }
            },
            (failure: unknown) => {
              console.warn("[passedRoles] import failed, will retry next launch", failure);
              setImportError({
                message:
                  failure instanceof PassImportError
                    ? failure.message
                    : formatBackendError(failure),
                reachedServer: failure instanceof PassImportError && failure.reachedServer,
              });
            },
          );
        }
      } else {
        if (passedFor.current !== candidate) {
          setPassed((prev) => new Set([...prev, ...legacy]));
        }
        setPassedReadFailed(true);
      }

      const sponsorship = needsSponsorship(row);
      const visible = (rows: readonly MatchRow[]) =>
        rows.filter((r) =>
          visibleOnBoard(r, appliedNow, sponsorship, baseFences.eligibleForUsPersonRole),
        );
      const ordered = visible(main).sort(compareBoardRows);
      const rows = strict ? visible(located) : mergeLocationRows(visible(located), ordered);
      const { hiddenUnsupported } = usableRows(rows, sites);
      setMatches(rows);
      console.info(
        JSON.stringify({
          evt: "board_load",
          rows: rows.length,
          hidden_unsupported: hiddenUnsupported,
        }),
      );
    } catch (failure) {
      if (current()) setError(formatBackendError(failure));
    } finally {
      if (gen === generation.current) {
        running.current = false;
        setBusy(false);
        setRefetching(false);
      }
    }
  }, [roles]);

  const load = useCallback(() => {
    freshApplied.current = true;
    countCache.current.clear();
    void run();
  }, [run]);

  // The first load waits for the filters; then filters and the Passed tab reload.
  const onPassedTab = tab === "passed";
  const filterKey = JSON.stringify(filters);
  const everReady = useRef(false);
  if (ready) everReady.current = true;
  const canLoad = everReady.current;
  useEffect(() => {
    if (!canLoad) return;
    void run();
  }, [canLoad, filterKey, onPassedTab, run]);

  useEffect(
    () => () => {
      generation.current += 1;
      controller.current?.abort();
    },
    [],
  );

  // A new application on record hides its posting: follow the candidate's runs.
  const [candidateId, setCandidateId] = useState<string | null>(null);
  useEffect(() => {
    if (scope) setCandidateId(scope.userId);
  }, [scope]);
  const onLive = useCallback(
    (reason: LiveReason) => {
      if (reason === "change") return load();
      if (reason === "heartbeat") freshApplied.current = true;
      if (running.current && Date.now() - startedAt.current < LIVE_RELOAD_GAP_MS) return;
      void run();
    },
    [load, run],
  );
  useLiveTable({
    table: tables.applicationRuns,
    filter: candidateId ? userFilter(candidateId) : undefined,
    enabled: candidateId !== null,
    accept: (change) =>
      change.new.dry_run === false &&
      (onRecordOutcomes as readonly unknown[]).includes(change.new.outcome),
    onChange: onLive,
  });

  const togglePassed = useCallback(
    async (jobId: string) => {
      const candidate = scope?.userId;
      if (!candidate) return;
      const was = passedRef.current.has(jobId);
      const flip = (on: boolean) =>
        setPassed((prev) => {
          const next = new Set(prev);
          if (on) next.add(jobId);
          else next.delete(jobId);
          return next;
        });
      flip(!was);
      try {
        if (was) await roles.unpassRole(candidate, jobId);
        else await roles.passRole(candidate, jobId);
      } catch (failure) {
        flip(was);
        throw failure;
      }
    },
    [scope, roles],
  );

  const { usable, hiddenUnsupported } = useMemo(
    () => usableRows(matches, customSites),
    [matches, customSites],
  );
  // Postings on systems no rule recognises are not shown; the subtitle counts them.
  const filterBy = useCallback((t: BoardTab) => filterByTab(usable, t, passed), [usable, passed]);

  return {
    matches,
    usable,
    counts: { ...counts, passed: passedReadFailed ? null : passed.size } as BoardCounts,
    passed,
    busy,
    refetching,
    error,
    importError,
    passedReadFailed,
    load,
    togglePassed,
    filterBy,
    showLogos,
    hiddenUnsupported,
    targetRoles,
    total: counts.all,
    fences,
    scope,
    customSites,
  };
}
