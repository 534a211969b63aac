// The Claude plan switch's companion: whether Claude Code is installed and signed in on this
// computer, as the worker reports it.

import { useCallback, useEffect, useState } from "react";
import { claudePlanStatus } from "../../engine/nativeBridge";
import { Button } from "../kit";
import { claudePlanCopy, type ClaudePlanCopy } from "./claudePlanCopy";

type PlanState =
  { kind: "checking" } | { kind: "failed" } | { kind: "known"; copy: ClaudePlanCopy };

export function ClaudePlanBlock({ ask = claudePlanStatus }: { ask?: typeof claudePlanStatus }) {
  const [state, setState] = useState<PlanState>({ kind: "checking" });
  const check = useCallback(async () => {
    setState({ kind: "checking" });
    try {
      setState({ kind: "known", copy: claudePlanCopy(await ask()) });
    } catch {
      setState({ kind: "failed" });
    }
  }, [ask]);
  useEffect(() => {
    void check();
  }, [check]);
  const line =
    state.kind === "checking"
      ? "Checking Claude Code…"
      : state.kind === "failed"
        ? "Could not check Claude Code."
        : state.copy.line;
  return (
    <div className="settings-row">
      <div className="stack stack-1" aria-live="polite">
        <strong>{line}</strong>
        {state.kind === "known" && state.copy.help && (
          <span className="text-muted">{state.copy.help}</span>
        )}
      </div>
      <Button size="sm" loading={state.kind === "checking"} onClick={() => void check()}>
        Check again
      </Button>
    </div>
  );
}
