// The saved files and step history of a cloud run: synced when shown and whenever the job moves,
// opened from this device, and saved step chunks read back from the host's verified store.
import { useEffect, useRef, useState } from "react";
import { backendClient } from "../../shell/backendClient";
import { Button } from "../../shell/kit";
import { freshSession } from "../../engine/freshSession";
import { openPath } from "../../engine/nativeBridge";
import { readCloudAssetState, type CloudAssetState } from "../cloud/cloudAssetState";
import { readCloudStepChunk } from "../cloud/cloudHostStore";
import { syncCloudRun } from "../cloud/syncCloudRun";
import type { CloudEvent, CloudJob } from "../cloud/cloudTypes";
import { ASSET_STATUS_TEXT, assetStatus, savedCloudFiles, stepEventLabel } from "./cloudRunFiles";

export interface CloudRunAssetsProps {
  endpoint: string;
  owner: string;
  candidate: string;
  batchId: string;
  job: CloudJob;
  connected: boolean;
}

export const RECONNECT_TO_SYNC = "Reconnect to sync assets";
export const ACCOUNT_CHANGED_SYNC = "Account changed; reconnect to sync assets";
export const STEPS_UNVERIFIED = "Saved step history could not be verified. Retry file sync.";

interface ShownChunk {
  index: number;
  events: CloudEvent[];
}

const clock = (at: string) => {
  const time = Date.parse(at);
  return Number.isFinite(time) ? new Date(time).toLocaleTimeString() : "";
};

export function CloudRunAssets({
  endpoint,
  owner,
  candidate,
  batchId,
  job,
  connected,
}: CloudRunAssetsProps) {
  const [state, setState] = useState<CloudAssetState | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [syncing, setSyncing] = useState(false);
  const [retries, setRetries] = useState(0);
  const [chunk, setChunk] = useState<ShownChunk | null>(null);
  const [reading, setReading] = useState(false);
  const readGeneration = useRef(0);
  const identity = `${endpoint}\n${owner}\n${candidate}\n${batchId}\n${job.id}`;
  const lastSeq = job.events?.at(-1)?.seq ?? null;

  useEffect(() => {
    readGeneration.current += 1;
    setChunk(null);
    setReading(false);
  }, [identity]);

  useEffect(() => {
    let current = true;
    setState(null);
    setError(null);
    void (async () => {
      const key = { operator: owner, candidate, run: job.id };
      try {
        const stored = await readCloudAssetState(key);
        if (current) setState(stored);
      } catch {
        // Nothing stored is shown as waiting.
      }
      if (!connected || !current) return;
      setSyncing(true);
      try {
        const fresh = await freshSession(backendClient.auth, 120);
        if (!fresh) throw new Error(RECONNECT_TO_SYNC);
        if (fresh.session.user?.id !== owner) throw new Error(ACCOUNT_CHANGED_SYNC);
        const synced = await syncCloudRun(
          endpoint,
          fresh.session.access_token,
          owner,
          candidate,
          batchId,
          job.id,
        );
        if (current) setState(synced);
      } catch (failure) {
        if (!current) return;
        setError(
          failure instanceof Error && failure.message ? failure.message : "Asset sync failed",
        );
        // What the failed pass stored is still worth showing.
        void readCloudAssetState(key).then(
          (stored) => current && stored && setState(stored),
          () => undefined,
        );
      } finally {
        if (current) setSyncing(false);
      }
    })();
    return () => {
      current = false;
    };
  }, [identity, job.status, job.stage, lastSeq, connected, retries]);

  const files = savedCloudFiles(state);
  const history = state?.stepHistory ?? null;
  const events = chunk?.events ?? job.events ?? [];
  const status = assetStatus(syncing, error, state !== null, connected);

  const open = async (path: string) => {
    try {
      await openPath(path);
    } catch (failure) {
      setError(
        typeof failure === "string" && failure
          ? failure
          : failure instanceof Error
            ? failure.message
            : "Could not open local asset",
      );
    }
  };

  const readChunk = async (index: number) => {
    const target = files.chunks[index];
    if (!target) return;
    const mine = ++readGeneration.current;
    setReading(true);
    try {
      const read = (await readCloudStepChunk({
        operatorUserId: owner,
        candidateUserId: candidate,
        clientRunId: job.id,
        relativePath: target.relativePath,
        sha256: target.hash,
      })) as Record<string, unknown> | null;
      if (readGeneration.current !== mine) return;
      if (
        !read ||
        read.owner !== owner ||
        read.candidate_user_id !== candidate ||
        read.batch_id !== batchId ||
        read.run_id !== job.id ||
        !Array.isArray(read.events)
      ) {
        throw new Error(STEPS_UNVERIFIED);
      }
      setChunk({ index, events: read.events as CloudEvent[] });
      setError(null);
    } catch {
      if (readGeneration.current === mine) setError(STEPS_UNVERIFIED);
    } finally {
      if (readGeneration.current === mine) setReading(false);
    }
  };

  const actions: Array<[string, string | null]> = [
    ["Failure diagnostics", files.diagnostics],
    ["Resume PDF", files.resume],
    ["Cover letter PDF", files.letter],
    ["Saved progress", state?.statePath || null],
  ];
  const recorded = history?.last_sequence ?? job.events?.length ?? 0;
  const showSteps = (job.events?.length ?? 0) > 0 || files.chunks.length > 0;

  return (
    <div className="cloud-run-assets">
      <div className="cloud-asset-status" role="status">
        {ASSET_STATUS_TEXT[status]}
      </div>
      <div className="cloud-asset-actions">
        {actions.map(([label, path]) =>
          path ? (
            <Button key={label} size="sm" onClick={() => void open(path)}>
              {label}
            </Button>
          ) : null,
        )}
        {error && (
          <Button
            size="sm"
            variant="primary"
            disabled={syncing || !connected}
            onClick={() => setRetries((n) => n + 1)}
          >
            Retry file sync
          </Button>
        )}
      </div>
      {error && (
        <div className="field-error" role="alert">
          {error}
        </div>
      )}
      {files.screenshots.length > 0 && (
        <details>
          <summary>Saved browser screenshots · {files.screenshots.length}</summary>
          <p className="cloud-job-reason">Captured snapshots, saved on this device.</p>
          <div className="cloud-asset-actions">
            {files.screenshots.map((shot) => (
              <Button
                key={shot.relativePath}
                size="sm"
                variant="ghost"
                onClick={() => void open(shot.path)}
              >
                {shot.label}
              </Button>
            ))}
          </div>
        </details>
      )}
      {showSteps && (
        <details className="cloud-step-history" open>
          <summary>Application steps · {recorded} recorded</summary>
          {history?.legacy_numbering && (
            <p className="cloud-job-reason">
              The previous worker did not retain original step numbers. This archive numbers saved
              records only; earlier missing steps cannot be recovered.
            </p>
          )}
          {typeof history?.first_sequence === "number" && history.first_sequence > 1 && (
            <p className="cloud-job-reason">
              Earlier steps before {history.first_sequence} were not retained by the previous
              worker.
            </p>
          )}
          {history?.needs_repair && (
            <p className="cloud-job-reason">
              Cloud step history needs repair. The saved application result remains available.
            </p>
          )}
          <div className="cloud-asset-actions">
            {chunk === null ? (
              files.chunks.length > 0 && (
                <Button
                  size="sm"
                  variant="ghost"
                  disabled={reading}
                  onClick={() => void readChunk(0)}
                >
                  Browse saved steps
                </Button>
              )
            ) : (
              <>
                <Button
                  size="sm"
                  variant="ghost"
                  disabled={chunk.index === 0 || reading}
                  onClick={() => void readChunk(chunk.index - 1)}
                >
                  Newer steps
                </Button>
                <Button
                  size="sm"
                  variant="ghost"
                  disabled={chunk.index >= files.chunks.length - 1 || reading}
                  onClick={() => void readChunk(chunk.index + 1)}
                >
                  Earlier steps
                </Button>
                <Button size="sm" variant="ghost" onClick={() => setChunk(null)}>
                  Latest progress
                </Button>
                <span className="cloud-job-reason">
                  {history?.legacy_numbering ? "Saved records" : "Steps"}{" "}
                  {chunk.events[0]?.seq ?? ""}–{chunk.events.at(-1)?.seq ?? ""}
                </span>
              </>
            )}
            {reading && <span className="cloud-job-reason">Verifying saved steps…</span>}
          </div>
          <ol className="history-list">
            {events.map((event) => {
              const reason = (event.data as Record<string, unknown> | undefined)?.reason;
              return (
                <li key={event.seq} className="history-meta">
                  <span>{clock(event.at)}</span>
                  <span className="meta-sep">·</span>
                  <span>{stepEventLabel(event.event)}</span>
                  {typeof reason === "string" && (
                    <>
                      <span className="meta-sep">·</span>
                      <span>{reason}</span>
                    </>
                  )}
                </li>
              );
            })}
          </ol>
        </details>
      )}
    </div>
  );
}
