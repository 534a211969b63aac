// The Preferences page's worker card: whether the local worker answers, and when it does not,
// what the host knows about how it tried to start it.

import { Loader2 } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import type { BridgeDiagnostics } from "../../engine/bridgeTypes";
import { bridgeDiagnostics, failureText, workerHealth } from "../../engine/nativeBridge";
import { Button, cx } from "../kit";

export interface WorkerCheck {
  checking: boolean;
  connected: boolean | null;
  message: string | null;
  diagnostics: BridgeDiagnostics | null;
}

export interface WorkerProbe {
  health: typeof workerHealth;
  diagnostics: typeof bridgeDiagnostics;
}

const HOST_PROBE: WorkerProbe = { health: workerHealth, diagnostics: bridgeDiagnostics };

export function useWorkerCheck(probe: WorkerProbe = HOST_PROBE) {
  const [state, setState] = useState<WorkerCheck>({
    checking: false,
    connected: null,
    message: null,
    diagnostics: null,
  });
  const recheck = useCallback(async () => {
    setState((s) => ({ ...s, checking: true }));
    try {
      const answer = await probe.health();
      setState({
        checking: false,
        connected: answer?.status === "ok",
        message: null,
        diagnostics: null,
      });
    } catch (failure) {
      const message = failureText(failure);
      const diagnostics = await probe.diagnostics().catch(() => null);
      setState({ checking: false, connected: false, message, diagnostics });
    }
  }, [probe]);
  return { ...state, recheck };
}

/** The diagnostics lines shown while the worker is not connected. */
export function diagnosticsLines(check: WorkerCheck): string[] {
  const { diagnostics } = check;
  if (check.connected !== false || !diagnostics) return [];
  const lines = [`mode: ${diagnostics.mode || "unknown"}`];
  if (diagnostics.command) lines.push(`command: ${diagnostics.command}`);
  if (diagnostics.last_error && diagnostics.last_error !== check.message) {
    lines.push(diagnostics.last_error);
  }
  return lines;
}

export function WorkerCard({ probe }: { probe?: WorkerProbe }) {
  const check = useWorkerCheck(probe);
  const { recheck } = check;
  useEffect(() => {
    void recheck();
  }, [recheck]);
  const line = check.checking
    ? "Checking…"
    : check.connected
      ? "Connected"
      : check.connected === false
        ? "Not connected"
        : "Checking…";
  const detail = check.checking
    ? null
    : check.connected
      ? "Health round-trip ok. Ready to run apply jobs."
      : check.connected === false
        ? (check.message ?? "The worker isn't responding.")
        : null;
  return (
    <div className="settings-row">
      <div className="row row-3 row-top">
        {check.checking ? (
          <Loader2 className="btn-spin" size={14} aria-hidden="true" />
        ) : (
          <span
            className={cx(
              "bridge-dot",
              check.connected === true && "is-ok",
              check.connected === false && "is-down",
            )}
            aria-hidden="true"
          />
        )}
        <div className="stack stack-1" aria-live="polite">
          <strong>{line}</strong>
          {detail && <span className="text-muted">{detail}</span>}
          {!check.checking &&
            diagnosticsLines(check).map((text) => (
              <span key={text} className="mono t-12 text-muted settings-diagnostic">
                {text}
              </span>
            ))}
        </div>
      </div>
      <Button size="sm" loading={check.checking} onClick={() => void recheck()}>
        Recheck
      </Button>
    </div>
  );
}
