// "Applying to": the candidate's apply queue, one card per lane, the runs finished here, the
// employer limits that block the candidate, and the controls that start, stop and size a batch.

import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { Ban, ListChecks } from "lucide-react";
import { useAccountContext } from "../../partner/AccountContext";
import { draftNotice, type BookEntry } from "../../partner/book";
import { readBook } from "../../partner/bookReader";
import { getActiveCandidate } from "../../partner/candidateScope";
import { useCostVisibility } from "../../partner/costVisibility";
import { candidatePartner, isBuiltInTenant } from "../../partner/tenant";
import { backendClient } from "../../shell/backendClient";
import { Button, Empty, Pill, useToast } from "../../shell/kit";
import { readPreferences, type Preferences } from "../../shell/preferences";
import { runtimeConfig } from "../../shell/runtimeConfig";
import { settingsStore } from "../../shell/settingsStore";
import { addToQueue } from "./applyQueue";
import { CancelCloudDialog, CloudConfirmDialog } from "../cloud/CloudDialogs";
import { cloudOrigin } from "../cloud/cloudOrigin";
import { cloudPreflight } from "../cloud/cloudPreflight";
import { CloudStartControls } from "../cloud/CloudStartControls";
import { CloudStatusLine } from "../cloud/CloudStatusLine";
import { CloudWaitingList } from "../cloud/CloudWaitingList";
import { useCloudRunSettings } from "../cloud/useCloudRunSettings";
import { useCloudTransfer } from "../cloud/useCloudTransfer";
import { createCandidateGate } from "../../engine/candidateGate";
import { planBatch } from "./batchPlan";
import { useEmployerLimits } from "./useEmployerLimits";
import { EmployerLimitsPanel } from "./EmployerLimitsPanel";
import { RunDetailDrawer } from "../detail/RunDetailDrawer";
import { readGateReadiness } from "../../engine/gateReadiness";
import { useJobFacts } from "./jobFacts";
import { LaneCard } from "./LaneCard";
import { laneLimitFor } from "../../engine/laneLimit";
import { useLaneLimit } from "./useLaneLimit";
import {
  cancelLane,
  clearBridgeDown,
  runSingle,
  setLaneCount,
  startBatch,
  stopBatch,
} from "../../engine/laneRunner";
import { isFinishedStatus, type LaneState } from "../../engine/laneTypes";
import { cancelRun, workerHealth, failureText } from "../../engine/nativeBridge";
import { PasteBox } from "./PasteBox";
import { queueHeroFigures, queueHeroLine, queueHeroTitle } from "./queueHero";
import { QueueControls } from "./QueueControls";
import { QueueList } from "./QueueList";
import { bookExternalId, queueRunnerDeps } from "./queueRunnerDeps";
import { RecentRuns } from "./RecentRuns";
import { batchCostUsd } from "./runCosts";
import { openRunFolder } from "../records/runFolderOpener";
import { FolderPathDialog } from "../records/FolderPathDialog";
import { StartBatchDialog, type PendingBatch } from "./StartBatchDialog";
import { useApplyQueue } from "./useApplyQueue";
import { useLaneRunner } from "./useLaneRunner";
import { useQueueNotices } from "./useQueueNotices";
import { useQueueSettings } from "./useQueueSettings";

/** Finish time of a lane: a cloud job's own, else its start plus its run's duration. */
const finishedAt = (lane: LaneState) => {
  const cloudEnd = lane.job?.finished_at ? Date.parse(lane.job.finished_at) : NaN;
  if (!Number.isNaN(cloudEnd)) return cloudEnd;
  const duration = lane.result?.duration_ms;
  return (
    lane.startedAt + (typeof duration === "number" && Number.isFinite(duration) ? duration : 0)
  );
};

export function QueuePage() {
  const account = useAccountContext();
  const toast = useToast();
  const showCosts = useCostVisibility();
  const sessionUserId = account?.sessionUserId ?? "";
  const candidate = account?.candidateId || sessionUserId;
  const operator = account?.membership != null;
  const runner = useLaneRunner();
  const queue = useApplyQueue(candidate);
  const laneLimit = useLaneLimit(sessionUserId || null);
  const batch = runner.batch;
  const batchActive = batch?.active === true;
  const activeLanes = runner.lanes.filter((lane): lane is LaneState => lane !== null);
  const laneActive = activeLanes.length > 0;
  const settings = useQueueSettings(laneLimit, batchActive || laneActive);

  const [pasteOpen, setPasteOpen] = useState(false);
  const [pending, setPending] = useState<PendingBatch | null>(null);
  const [listOpen, setListOpen] = useState(true);
  const [icims, setIcims] = useState(false);
  const [openRun, setOpenRun] = useState<string | null>(null);

  // Per page instance: the last book read, external ids and draft notices shown.
  const book = useRef<BookEntry[] | null>(null);
  const externalIds = useRef(new Map<string, string>());
  const draftsShown = useRef(new Set<string>());

  const gate = useMemo(
    () =>
      createCandidateGate({
        sessionUserId: () => sessionUserId,
        activeCandidate: getActiveCandidate,
        isOperator: () => operator,
        readBook: async () => {
          const read = await readBook(backendClient, account?.membership ?? null);
          if (read.ok) book.current = read.book;
          return read.ok ? read.book : null;
        },
        knownBook: () => book.current,
        readReadiness: readGateReadiness,
        announce: (text) => toast.info("Started without a fresh check", text),
      }),
    // The gate lives as long as the page instance and the account it was made for.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [sessionUserId, operator],
  );

  // The operator's list, read once at mount: it names the candidate in the headline and in
  // notices before any start has read it again.
  const [, setBookRead] = useState(0);
  const membership = account?.membership ?? null;
  const memberId = membership?.memberId ?? null;
  useEffect(() => {
    if (!membership) return;
    let live = true;
    void readBook(backendClient, membership).then((read) => {
      if (!live || !read.ok) return;
      book.current = read.book;
      setBookRead((n) => n + 1);
    });
    return () => {
      live = false;
    };
    // One read per membership, not per render of the account record.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [memberId]);

  const candidateName = useCallback(
    (id: string) => book.current?.find((entry) => entry.user_id === id)?.name,
    [],
  );
  const cloudSettings = useCloudRunSettings();
  const preflight = useMemo(() => cloudPreflight(gate), [gate]);
  const cloud = useCloudTransfer({
    candidate: candidate || null,
    operator: sessionUserId || null,
    queue: queue.queue,
    ready: queue.ready,
    localBusy: batchActive || laneActive,
    preflight,
  });
  const [cancelCloudOpen, setCancelCloudOpen] = useState(false);

  const limitsReload = useQueueNotices({
    candidateName,
    readinessMessage: () => gate.lastReadiness(candidate)?.message,
  });
  const limits = useEmployerLimits(candidate, limitsReload);

  useEffect(() => {
    let live = true;
    void runtimeConfig
      .icimsCanaryEnabled(candidate)
      .then((on) => live && setIcims(on === true))
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [candidate]);

  // The queue list collapses when a batch starts and opens when it ends.
  useEffect(() => setListOpen(!batchActive), [batchActive]);

  const externalIdOf = useCallback(async (id: string): Promise<string | null> => {
    const known = bookExternalId(book.current, id) ?? externalIds.current.get(id);
    if (known) return known;
    try {
      const { data, error } = await backendClient
        .from("candidate_profiles")
        .select("partner_external_id")
        .eq("user_id", id)
        .maybeSingle();
      if (error) {
        console.warn("[queue] partner_external_id read failed:", error.message);
        return null;
      }
      const value = (data?.partner_external_id as string | null)?.trim() || null;
      if (value) externalIds.current.set(id, value);
      return value;
    } catch (error) {
      console.warn("[queue] partner_external_id read threw:", error);
      return null;
    }
  }, []);

  // Runs of a built-in partner's candidate with an external id are logged to its list.
  const [loggingToPartner, setLoggingToPartner] = useState(false);
  const connectorSession = account?.tovrenConnected === true;
  useEffect(() => {
    let live = true;
    setLoggingToPartner(false);
    if (!connectorSession || !candidate) return;
    void Promise.all([candidatePartner(backendClient, candidate), externalIdOf(candidate)]).then(
      ([partner, externalId]) => {
        if (live) setLoggingToPartner(isBuiltInTenant(partner) && externalId !== null);
      },
    );
    return () => {
      live = false;
    };
  }, [candidate, connectorSession, externalIdOf]);

  const deps = useCallback(
    () =>
      queueRunnerDeps({
        gate,
        showCosts,
        externalId: externalIdOf,
        beforeBuild: (id) => {
          const notice = book.current && draftNotice(book.current, id);
          if (!notice || draftsShown.current.has(id)) return;
          draftsShown.current.add(id);
          toast.info(notice.title, notice.body);
        },
      }),
    [gate, showCosts, toast, externalIdOf],
  );

  const ready = queue.queue.filter((entry) => !entry.cloudFallback?.reviewRequired);
  const review = queue.queue.length - ready.length;
  const finished = useMemo(
    () =>
      [...runner.recent.filter((lane) => lane.candidateId === candidate), ...cloud.finished].sort(
        (a, b) => finishedAt(b) - finishedAt(a),
      ),
    [runner.recent, candidate, cloud.finished],
  );
  const working = batchActive || laneActive || cloud.active;
  const batchDone = batch ? batch.done.length + batch.failed.length : 0;
  const batchCost = batch ? batchCostUsd(batch, activeLanes, runner.recent) : 0;
  const heroFacts = {
    working,
    stopping: batch?.stopping === true,
    running: activeLanes.length,
    cloudRunning: cloud.running.length,
    ready: ready.length,
    review,
    waitingOnCloud: cloud.waiting.length,
    finished: finished.length,
    batchDone,
    queued: queue.queue.length,
    batchCostUsd: showCosts ? batchCost : null,
  };
  const facts = useJobFacts(
    useMemo(
      () => [
        ...queue.queue.map((entry) => entry.url),
        ...activeLanes.map((lane) => lane.url),
        ...finished.map((lane) => lane.url),
        ...cloud.running.map((lane) => lane.url),
        ...cloud.waiting.map((waiting) => waiting.job.url),
      ],
      // eslint-disable-next-line react-hooks/exhaustive-deps
      [queue.queue, runner.lanes, finished, cloud.running, cloud.waiting],
    ),
  );
  const inBook = book.current?.find((entry) => entry.user_id === candidate);
  const showGrid = working || finished.length > 0;

  const applyAll = async () => {
    const prefs = await readPreferences(settingsStore).catch(() => ({}));
    const limit = await laneLimitFor(sessionUserId || null);
    const plan = planBatch({
      prefs,
      laneLimit: limit,
      stepperLanes: settings.lanes,
      readyCount: ready.length,
      showCosts,
      candidateUserId: candidate,
      candidateLabel: inBook?.name ?? null,
    });
    setLaneCount(plan.lanes, limit);
    if (plan.confirm) setPending(plan.confirm);
    else startBatch(deps(), candidate);
  };

  const cancelAll = () => {
    runner.lanes.forEach((lane, slot) => {
      if (lane) cancelLane(slot, cancelRun);
    });
    stopBatch();
  };

  const restartAgent = async () => {
    try {
      await workerHealth();
      clearBridgeDown();
      toast.success("Agent restarted", "The queue is intact; start when ready.");
    } catch (failure) {
      toast.error("Still down", failureText(failure));
    }
  };

  const applyAnyway = async (lane: LaneState) => {
    const added = await addToQueue(lane.candidateId, [
      { url: lane.url, employerLimitOverride: true },
    ]);
    toast.success(
      added > 0 ? "Queued past the employer limit" : "Marked to apply anyway",
      "Run the queue to apply.",
    );
  };

  const openLane =
    openRun === null
      ? null
      : (activeLanes.find((lane) => lane.clientRunId === openRun) ??
        cloud.running.find((lane) => lane.clientRunId === openRun) ??
        finished.find((lane) => lane.clientRunId === openRun) ??
        null);
  // Without a program to show folders, the folder's path is shown so it can be copied.
  const [folderPath, setFolderPath] = useState<string | null>(null);
  const openFolder = (lane: LaneState) =>
    void openRunFolder(lane.runDir, toast, undefined, setFolderPath);
  const figures = queueHeroFigures(heroFacts);
  const onCloud = cloudSettings.runOn === "cloud";
  const localBusy = batchActive || laneActive;
  const dryRunPref = useRef(false);
  const sendToCloud = async (count: number) => {
    if (batchActive) return;
    const prefs = await readPreferences(settingsStore).catch(() => ({}) as Preferences);
    dryRunPref.current = prefs.dry_run === true;
    cloud.prepare({ count, lanes: cloudSettings.cloudLanes, dryRun: prefs.dry_run === true });
  };
  const needAuth = cloud.waiting.some((waiting) => waiting.needsAuth);
  const observerUrl = useMemo(() => {
    if (!candidate) return null;
    try {
      return `${cloudOrigin(cloud.endpoint)}/observer/?candidate=${encodeURIComponent(candidate)}`;
    } catch {
      return null;
    }
  }, [cloud.endpoint, candidate]);

  return (
    <div className="page">
      <header className="page-hero">
        <div className="page-hero-eyebrow">
          {inBook ? `Applying for ${inBook.name}` : "Applying to"}
        </div>
        <h1 className="page-hero-title">{queueHeroTitle(heroFacts)}</h1>
        <p className="page-hero-sub">{queueHeroLine(heroFacts)}</p>
        {figures && <p className="queue-figures">{figures}</p>}
      </header>

      {loggingToPartner && (
        <div className="queue-partner-line">
          <Pill tone="accent">logging to tovren</Pill>
          <span>
            every run becomes a row on {inBook?.name ?? "this candidate"}&apos;s tovren application
            list.
          </span>
        </div>
      )}

      {runner.bridgeDown && (
        <div className="queue-banner" role="alert">
          <span>
            The worker restarted. Interrupted runs are marked crashed and their URLs are back in the
            queue.
          </span>
          <Button size="sm" onClick={() => void restartAgent()}>
            Restart agent
          </Button>
        </div>
      )}

      <QueueControls
        queueReady={queue.ready}
        queueLength={queue.queue.length}
        readyCount={ready.length}
        pasteOpen={pasteOpen}
        batchActive={batchActive}
        stopping={batch?.stopping === true}
        laneActive={laneActive}
        lanes={settings.lanes}
        laneLimit={laneLimit}
        headless={settings.headless}
        onTogglePaste={() => setPasteOpen((open) => !open)}
        onClear={() => void queue.clear()}
        onHeadless={settings.changeHeadless}
        onLanes={settings.changeLanes}
        onStartNext={() => {
          if (!batchActive && !laneActive) runSingle(deps(), candidate);
        }}
        onApplyAll={() => {
          if (!batchActive && !laneActive) void applyAll();
        }}
        onStop={() => batchActive && stopBatch()}
        onCancelAll={() => batchActive && cancelAll()}
        runOn={cloudSettings.runOn}
        onRunOn={cloudSettings.changeRunOn}
        cloudBusy={cloud.busy}
        cloudStart={
          <CloudStartControls
            lanes={Math.min(cloudSettings.cloudLanes, Math.max(1, cloud.maxLanes))}
            maxLanes={Math.max(1, cloud.maxLanes)}
            count={Math.min(cloud.sendable.length, cloud.maxTransfer)}
            canStart={queue.ready && cloud.connected && !cloud.busy && !localBusy}
            onLanes={(delta) => cloudSettings.changeCloudLanes(delta, cloud.maxLanes)}
            onSend={(count) => void sendToCloud(count)}
          />
        }
        trailing={
          cloud.active &&
          (onCloud || !batchActive) && (
            <Button
              size="sm"
              variant="danger"
              iconLeft={<Ban size={13} />}
              onClick={() => setCancelCloudOpen(true)}
            >
              Cancel cloud runs
            </Button>
          )
        }
      />

      {(onCloud || needAuth || cloud.pending) && (
        <CloudStatusLine
          cloud={cloud}
          dryRun={dryRunPref.current}
          localBusy={localBusy}
          lanes={cloudSettings.cloudLanes}
        />
      )}

      <PasteBox
        open={pasteOpen}
        ready={queue.ready}
        icims={icims}
        add={queue.add}
        onClose={() => setPasteOpen(false)}
      />

      {showGrid && (
        <div className="lane-grid">
          {runner.lanes.map((lane, slot) =>
            onCloud && lane === null ? null : (
              <LaneCard
                key={slot}
                lane={lane}
                laneIndex={slot}
                job={lane ? facts.get(lane.url) : null}
                open={lane !== null && lane.clientRunId === openRun}
                onOpen={lane ? () => setOpenRun(lane.clientRunId) : undefined}
                onOpenFolder={lane?.runDir ? () => openFolder(lane) : undefined}
                onCancel={
                  lane && !isFinishedStatus(lane.status)
                    ? () => cancelLane(slot, cancelRun)
                    : undefined
                }
              />
            ),
          )}
          {cloud.running.map((lane) => (
            <LaneCard
              key={lane.clientRunId}
              lane={lane}
              laneIndex={lane.laneId}
              job={facts.get(lane.url)}
              open={lane.clientRunId === openRun}
              onOpen={() => setOpenRun(lane.clientRunId)}
            />
          ))}
        </div>
      )}

      {finished.length > 0 && (
        <RecentRuns
          runs={finished}
          stuck={batch?.failed ?? []}
          facts={facts}
          showCosts={showCosts}
          onOpenFolder={openFolder}
          onOpen={(lane) => setOpenRun(lane.clientRunId)}
          onApplyAnyway={(lane) => void applyAnyway(lane)}
        />
      )}

      <EmployerLimitsPanel
        candidateUserId={candidate}
        limits={limits.limits}
        failed={limits.failed}
        onRetry={limits.reload}
        onChanged={limits.reload}
      />

      {queue.queue.length + cloud.waiting.length > 0 ? (
        <section className="section" aria-label="Queue">
          {showGrid && (
            <Button
              size="sm"
              variant="ghost"
              iconLeft={<ListChecks size={14} />}
              aria-expanded={listOpen}
              onClick={() => setListOpen((open) => !open)}
            >
              {queue.queue.length + cloud.waiting.length} queued
              {cloud.waiting.length > 0 && ` · ${cloud.waiting.length} on cloud`}
            </Button>
          )}
          {(listOpen || !showGrid) && <CloudWaitingList waiting={cloud.waiting} facts={facts} />}
          {(listOpen || !showGrid) && (
            <QueueList
              entries={queue.queue}
              facts={facts}
              canRemove={queue.ready && !batchActive}
              observerUrl={observerUrl}
              onRemove={(url) => void queue.remove(url)}
            />
          )}
        </section>
      ) : (
        !showGrid && (
          <Empty
            title="Nothing queued"
            body="Queue some matches, or paste URLs above when you're ready."
          />
        )
      )}

      <RunDetailDrawer
        lane={openLane}
        job={openLane ? (facts.get(openLane.url) ?? null) : null}
        tovrenConnected={account?.tovrenConnected === true}
        onClose={() => setOpenRun(null)}
        cloud={
          candidate && sessionUserId
            ? {
                endpoint: cloud.endpoint,
                owner: sessionUserId,
                candidate,
                connected: cloud.connected,
                artifactSync: cloud.artifactSync,
                observerWeb: cloud.observerWeb,
                openObserver: cloud.openObserver,
              }
            : null
        }
      />

      <StartBatchDialog
        pending={pending}
        showCosts={showCosts}
        canStart={queue.ready && !cloud.busy}
        onCancel={() => setPending(null)}
        onConfirm={(confirmed) => {
          setPending(null);
          startBatch(deps(), confirmed.candidateUserId);
        }}
      />

      <CloudConfirmDialog
        transfer={cloud.confirm}
        candidateLabel={inBook?.name ?? null}
        canStart={!cloud.working && !localBusy}
        onCancel={cloud.dismissConfirm}
        onConfirm={cloud.startConfirmed}
      />

      <CancelCloudDialog
        open={cancelCloudOpen}
        working={cloud.working}
        onClose={() => setCancelCloudOpen(false)}
        onConfirm={() => {
          setCancelCloudOpen(false);
          cloud.cancelAll();
        }}
      />

      <FolderPathDialog path={folderPath} onClose={() => setFolderPath(null)} />
    </div>
  );
}
