// The queue page's access to the cloud server for the active candidate: connect, follow the
// candidate's batches, send queued roles as a transfer, keep an unfinished transfer to retry or
// cancel, cancel active batches, resume those waiting for sign-in, and open the observer page.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { openExternal } from "../../shell/openExternal";
import { settingsKeys } from "../../shell/settingsKeys";
import { settingsStore } from "../../shell/settingsStore";
import { removeUrls } from "../queue/applyQueue";
import type { QueueEntry } from "../queue/queueRecords";
import { mergeCloudEvents } from "./cloudJobLane";
import { cloudCredentials } from "./cloudCredentials";
import { checkBatchIdentity, isActiveBatch } from "./cloudJobs";
import {
  capacityFigures,
  laneFigure,
  transferLimit,
  type CloudCapacityFigures,
} from "./cloudLanes";
import { cloudOrigin, defaultCloudEndpoint } from "./cloudOrigin";
import { cloudRequest } from "./cloudRequest";
import { chooseEndpoint, cloudViews, sendableEntries, withBatchFirst } from "./cloudTransferModel";
import { readTransferState, saveTransferState, type PendingTransfer } from "./cloudTransferState";
import type { CloudBatch, CloudChunk, CloudEvent, CloudHealth, CloudTransfer } from "./cloudTypes";
import { ensureDeviceScope, registerDeviceScope } from "./deviceScopes";
import { returnCloudJobs } from "./returnCloudJobs";
import { chunkWithToken, splitTransfer } from "./splitTransfer";

export const READ_STATE_FAILED = "Could not read saved cloud transfer state.";
export const TRANSFER_IDENTITY = "Cloud batch identity did not match this transfer.";
export const ACCOUNT_IDENTITY = "Cloud batch identity did not match this account.";
export const NOT_READY = "The candidate changed or is not ready to apply.";
export const CHANGED_BEFORE = "Candidate changed before cloud transfer.";
export const CHANGED_DURING = "Candidate changed; the saved transfer can be resumed later.";
export const RETRY_HINT = ". Reconnect or retry this transfer to resolve its status.";

export interface CloudTransferOptions {
  candidate: string | null;
  operator: string | null;
  queue: readonly QueueEntry[];
  ready: boolean;
  localBusy: boolean;
  preflight: (candidate: string) => Promise<boolean | string> | boolean | string;
}

const message = (failure: unknown, fallback: string) =>
  failure instanceof Error && failure.message
    ? failure.message
    : typeof failure === "string" && failure
      ? failure
      : fallback;

export function useCloudTransfer({
  candidate,
  operator,
  queue,
  ready,
  localBusy,
  preflight,
}: CloudTransferOptions) {
  const [endpoint, setEndpoint] = useState(defaultCloudEndpoint());
  const [batches, setBatches] = useState<CloudBatch[]>([]);
  const [pending, setPending] = useState<PendingTransfer | null>(null);
  const [working, setWorking] = useState(false);
  const [error, setError] = useState("");
  const [connected, setConnected] = useState(false);
  const [observing, setObserving] = useState(false);
  const [loaded, setLoaded] = useState(false);
  const [flags, setFlags] = useState({
    artifactSync: false,
    observerWeb: false,
    delegatedDryRuns: false,
    delegatedExecution: false,
  });
  const [maxLanes, setMaxLanes] = useState(10);
  const [maxTransfer, setMaxTransfer] = useState(1000);
  const [capacity, setCapacity] = useState<CloudCapacityFigures | null>(null);
  const [confirm, setConfirm] = useState<CloudTransfer | null>(null);
  const [events, setEvents] = useState<Record<string, CloudEvent[]>>({});

  const generation = useRef(0);
  const sending = useRef(false);
  const inFlight = useRef<{ generation: number; reconnect: boolean } | null>(null);
  const live = useRef({ endpoint, batches, pending, candidate, operator, localBusy, preflight });
  live.current = { endpoint, batches, pending, candidate, operator, localBusy, preflight };
  const stateKey = candidate && operator ? settingsKeys.cloudBeta(operator, candidate) : null;

  // Loading, whenever the operator or candidate changes.
  useEffect(() => {
    const mine = ++generation.current;
    inFlight.current = null;
    sending.current = false;
    setBatches([]);
    setPending(null);
    setWorking(false);
    setError("");
    setConnected(false);
    setObserving(false);
    setLoaded(false);
    setFlags({
      artifactSync: false,
      observerWeb: false,
      delegatedDryRuns: false,
      delegatedExecution: false,
    });
    setMaxTransfer(1000);
    setCapacity(null);
    setConfirm(null);
    setEvents({});
    setEndpoint(defaultCloudEndpoint());
    if (!candidate || !operator) {
      setLoaded(true);
      return;
    }
    void (async () => {
      try {
        const [state, config] = await Promise.all([
          readTransferState(operator, candidate),
          settingsStore.get<Record<string, unknown>>(settingsKeys.config),
        ]);
        if (generation.current !== mine) return;
        const configured =
          typeof config?.cloud_endpoint === "string" ? config.cloud_endpoint.trim() : "";
        const chosen = chooseEndpoint(state, configured, defaultCloudEndpoint());
        setEndpoint(chosen);
        if (!state.endpoint || state.endpoint === chosen) setBatches(state.active);
        setPending(state.pending);
        setObserving(!!state.endpoint || !!state.pending);
        setLoaded(true);
      } catch {
        if (generation.current === mine) setError(READ_STATE_FAILED);
      }
    })();
  }, [candidate, operator]);

  const save = useCallback(
    (next: {
      endpoint: string;
      batches: readonly CloudBatch[];
      pending: PendingTransfer | null;
    }) =>
      operator && candidate ? saveTransferState(operator, candidate, next) : Promise.resolve(),
    [operator, candidate],
  );

  const recordBatch = useCallback(
    async (chunk: CloudChunk, batch: CloudBatch | undefined): Promise<CloudBatch> => {
      if (
        !batch ||
        batch.id !== chunk.batch_id ||
        batch.candidate_user_id !== chunk.candidate_user_id ||
        batch.owner !== operator
      ) {
        throw new Error(TRANSFER_IDENTITY);
      }
      await removeUrls(
        chunk.candidate_user_id,
        chunk.jobs.map((j) => j.url),
      );
      return batch;
    },
    [operator],
  );

  const refresh = useCallback(
    async (reconnect: boolean) => {
      const { candidate: cand, operator: op } = live.current;
      if (!cand || !op || !stateKey || sending.current) return;
      const running = inFlight.current;
      if (running && running.generation === generation.current) {
        if (!reconnect || running.reconnect) return;
        generation.current += 1; // a reconnect takes over from a plain refresh
      }
      const mine = generation.current;
      inFlight.current = { generation: mine, reconnect };
      const stale = () => generation.current !== mine;
      if (reconnect) {
        setWorking(true);
        setError("");
      }
      try {
        const origin = live.current.endpoint;
        const creds = await cloudCredentials(op, cand, reconnect);
        if (stale()) return;
        const health = await cloudRequest<CloudHealth>(origin, creds.token, "/v1/health");
        if (stale()) return;
        const listPath = `/v1/batches?candidate=${encodeURIComponent(cand)}&summary=1`;
        let list = checkBatchIdentity(
          (await cloudRequest<{ batches?: unknown }>(origin, creds.token, listPath))?.batches,
          op,
          cand,
          ACCOUNT_IDENTITY,
        );
        if (stale()) return;
        let stillPending = live.current.pending;
        if (stillPending) {
          const chunks = await splitTransfer(stillPending.manifest);
          let missing = false;
          for (const chunk of chunks) {
            const found = list.find((b) => b.id === chunk.batch_id);
            if (found) await recordBatch(chunk, found);
            else missing = true;
          }
          if (!missing) stillPending = null;
        }
        if (reconnect && list.some((b) => b.jobs.some((j) => j.status === "needs_auth"))) {
          for (const batch of list.filter((b) => b.jobs.some((j) => j.status === "needs_auth"))) {
            await cloudRequest(
              origin,
              creds.token,
              `/v1/batches/${encodeURIComponent(batch.id)}/resume`,
              {
                connector_token: creds.connectorToken,
              },
            );
          }
          list = checkBatchIdentity(
            (await cloudRequest<{ batches?: unknown }>(origin, creds.token, listPath))?.batches,
            op,
            cand,
            ACCOUNT_IDENTITY,
          );
        }
        if (stale()) return;
        await returnCloudJobs(op, cand, origin, list);
        await save({ endpoint: origin, batches: list, pending: stillPending });
        if (stale()) return;
        // Batches found here, the first chunk's among them when its reply was lost, sync in
        // the background like those a send recorded.
        if (reconnect) await registerDeviceScope(op, cand, origin);
        else if (list.length > 0) await ensureDeviceScope(op, cand, origin);
        setPending(stillPending);
        setMaxLanes(laneFigure(health?.max_lanes));
        setMaxTransfer(transferLimit(health?.max_transfer_jobs));
        setCapacity(capacityFigures(health?.capacity));
        setFlags({
          artifactSync: health?.artifact_sync === true,
          observerWeb: health?.observer_web === true,
          delegatedDryRuns: health?.delegated_dry_runs === true,
          delegatedExecution: health?.delegated_execution === true,
        });
        setConnected(true);
        setObserving(true);
        setEvents((previous) => mergeCloudEvents(previous, list));
        setBatches(list);
      } catch (failure) {
        if (stale()) return;
        setError(message(failure, "Cloud connection failed"));
        setConnected(false);
        setCapacity(null);
        setFlags((f) => ({ ...f, delegatedDryRuns: false, delegatedExecution: false }));
      } finally {
        if (inFlight.current?.generation === mine) inFlight.current = null;
        if (reconnect && !stale()) setWorking(false);
      }
    },
    [stateKey, recordBatch, save],
  );

  const active = batches.some(isActiveBatch);

  // A page that comes back to a candidate it already follows asks the server at once, so the
  // line never stays on "Connecting" until the next poll.
  const followsSaved = useRef(false);
  followsSaved.current = observing;
  useEffect(() => {
    if (loaded && followsSaved.current) void refresh(false);
  }, [loaded, refresh]);

  // Polling: every 5 s with a pending transfer or active work (not while hidden unless pending), else 20 s.
  useEffect(() => {
    if (!loaded || !observing) return;
    const delay = () => (pending ? 5000 : document.hidden ? null : active ? 5000 : 20_000);
    let timer: ReturnType<typeof setTimeout> | undefined;
    const arm = () => {
      clearTimeout(timer);
      const wait = delay();
      if (wait !== null) timer = setTimeout(() => void refresh(false).finally(arm), wait);
    };
    const onVisibility = () => {
      if (!document.hidden) void refresh(false);
      arm();
    };
    arm();
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      clearTimeout(timer);
      document.removeEventListener("visibilitychange", onVisibility);
    };
  }, [loaded, observing, pending, active, refresh]);

  const send = useCallback(
    async (transfer: CloudTransfer, origin: string) => {
      const { candidate: cand, operator: op } = live.current;
      if (!stateKey || !cand || !op || sending.current || live.current.localBusy) return;
      const mine = generation.current;
      sending.current = true;
      setWorking(true);
      setError("");
      let saved = false;
      try {
        const ok = transfer.candidate_user_id === cand ? await live.current.preflight(cand) : false;
        if (ok !== true) throw new Error(typeof ok === "string" && ok ? ok : NOT_READY);
        let creds = await cloudCredentials(op, cand, true);
        if (generation.current !== mine) throw new Error(CHANGED_BEFORE);
        let known = live.current.batches;
        const pendingNow = { endpoint: origin, manifest: transfer };
        await save({ endpoint: origin, batches: known, pending: pendingNow });
        saved = true;
        setPending(pendingNow);
        setConfirm(null);
        const chunks = await splitTransfer(transfer);
        for (const [i, chunk] of chunks.entries()) {
          if (generation.current !== mine) throw new Error(CHANGED_DURING);
          if (i > 0) {
            creds = await cloudCredentials(op, cand, true);
            if (generation.current !== mine) throw new Error(CHANGED_BEFORE);
          }
          const reply = await cloudRequest<{ batch?: CloudBatch }>(
            origin,
            creds.token,
            "/v1/batches",
            chunkWithToken(chunk, creds.connectorToken),
          );
          const batch = await recordBatch(chunk, reply?.batch);
          known = withBatchFirst(batch, known);
          await save({ endpoint: origin, batches: known, pending: pendingNow });
          await registerDeviceScope(op, cand, origin);
          if (generation.current === mine) setBatches(known);
        }
        await save({ endpoint: origin, batches: known, pending: null });
        if (generation.current !== mine) return;
        setPending(null);
        setConnected(true);
        setObserving(true);
      } catch (failure) {
        if (generation.current !== mine) return;
        setError(message(failure, "Cloud transfer failed") + (saved ? RETRY_HINT : ""));
      } finally {
        if (generation.current === mine) {
          sending.current = false;
          setWorking(false);
        }
      }
    },
    [stateKey, save, recordBatch],
  );

  const sendable = useMemo(() => sendableEntries(queue), [queue]);
  const busy = working || !!pending || !loaded;
  const views = useMemo(() => cloudViews(batches, events), [batches, events]);

  const prepare = ({ count, lanes, dryRun }: { count: number; lanes: number; dryRun: boolean }) => {
    if (!candidate || busy || localBusy || !ready || !connected) return;
    const jobs = sendable
      .slice(0, Math.max(0, Math.min(count, maxTransfer)))
      .map((e) => (e.jobId ? { url: e.url, job_id: e.jobId } : { url: e.url }));
    if (jobs.length === 0) return;
    const transfer: CloudTransfer = {
      batch_id: crypto.randomUUID(),
      candidate_user_id: candidate,
      lanes: Math.min(Math.max(1, Math.floor(lanes) || 1), laneFigure(maxLanes)),
      dry_run: dryRun,
      jobs,
    };
    if (dryRun) void send(transfer, endpoint);
    else setConfirm(transfer);
  };

  const cancelTransfer = async () => {
    const { candidate: cand, operator: op, pending: p } = live.current;
    if (!p || !stateKey || !cand || !op) return;
    const mine = generation.current;
    setWorking(true);
    setError("");
    try {
      const creds = await cloudCredentials(op, cand, true);
      let known = live.current.batches;
      let recorded = false;
      for (const chunk of await splitTransfer(p.manifest)) {
        const reply = await cloudRequest<{ batch?: CloudBatch }>(
          p.endpoint,
          creds.token,
          `/v1/batches/${encodeURIComponent(chunk.batch_id)}/cancel`,
          {
            candidate_user_id: chunk.candidate_user_id,
          },
        );
        if (reply?.batch && reply.batch.jobs?.length) {
          known = withBatchFirst(await recordBatch(chunk, reply.batch), known);
          recorded = true;
        }
      }
      if (recorded) await registerDeviceScope(op, cand, p.endpoint);
      await returnCloudJobs(op, cand, p.endpoint, known);
      await save({ endpoint: p.endpoint, batches: known, pending: null });
      if (generation.current !== mine) return;
      setPending(null);
      setBatches(known);
    } catch (failure) {
      if (generation.current === mine)
        setError(message(failure, "Could not resolve the saved transfer"));
    } finally {
      if (generation.current === mine) setWorking(false);
    }
  };

  const cancelAll = async () => {
    const { candidate: cand, operator: op } = live.current;
    if (!cand || !op || !stateKey) return;
    const mine = generation.current;
    setWorking(true);
    try {
      const creds = await cloudCredentials(op, cand, true);
      let known = live.current.batches;
      for (const batch of known.filter(isActiveBatch)) {
        if (generation.current !== mine) return;
        const reply = await cloudRequest<{ batch?: CloudBatch }>(
          endpoint,
          creds.token,
          `/v1/batches/${encodeURIComponent(batch.id)}/cancel`,
          {},
        );
        if (reply?.batch) known = known.map((b) => (b.id === batch.id ? reply.batch! : b));
      }
      checkBatchIdentity(known, op, cand, ACCOUNT_IDENTITY);
      await returnCloudJobs(op, cand, endpoint, known);
      await save({ endpoint, batches: known, pending: live.current.pending });
      if (generation.current !== mine) return;
      setBatches(known);
    } catch (failure) {
      if (generation.current === mine) setError(message(failure, "Cancellation failed"));
    } finally {
      if (generation.current === mine) setWorking(false);
    }
  };

  const openObserver = async () => {
    if (!candidate) return;
    let origin: string;
    try {
      origin = cloudOrigin(endpoint);
    } catch (failure) {
      setError(message(failure, "Cloud observer connection is invalid."));
      return;
    }
    try {
      await openExternal(`${origin}/observer/?candidate=${encodeURIComponent(candidate)}`);
    } catch {
      setError("Could not open the cloud observer.");
    }
  };

  return {
    endpoint: pending?.endpoint ?? endpoint,
    loaded,
    connected,
    observing,
    error,
    batches,
    capacity,
    maxLanes,
    maxTransfer,
    ...flags,
    pending,
    working,
    busy,
    sendable,
    confirm,
    active,
    ...views,
    reconnect: () => refresh(true),
    refresh: () => refresh(false),
    prepare,
    startConfirmed: () => {
      if (confirm) void send(confirm, endpoint);
    },
    dismissConfirm: () => setConfirm(null),
    retryTransfer: () => {
      if (pending) void send(pending.manifest, pending.endpoint);
    },
    cancelTransfer: () => void cancelTransfer(),
    cancelAll: () => void cancelAll(),
    openObserver: () => void openObserver(),
  };
}

export type CloudTransferHook = ReturnType<typeof useCloudTransfer>;
