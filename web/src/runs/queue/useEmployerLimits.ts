// The queue page's view of the candidate's employer limits, read again when the key changes or
// the page asks.

import { useCallback, useEffect, useState } from "react";
import { backendClient } from "../../shell/backendClient";
import { loadEmployerLimits, type EmployerLimit } from "../../engine/employerLimits";

type Rpc = Parameters<typeof loadEmployerLimits>[1];

export function useEmployerLimits(
  candidateId: string | null | undefined,
  refreshKey: unknown,
  client: Rpc = backendClient,
) {
  const [state, setState] = useState<{
    limits: EmployerLimit[];
    loading: boolean;
    failed: boolean;
  }>({
    limits: [],
    loading: candidateId ? true : false,
    failed: false,
  });
  const [reloads, setReloads] = useState(0);
  useEffect(() => {
    let live = true;
    setState((previous) => ({ ...previous, loading: Boolean(candidateId) }));
    void loadEmployerLimits(candidateId, client).then((limits) => {
      if (live) setState({ limits: limits ?? [], loading: false, failed: limits === null });
    });
    return () => {
      live = false;
    };
  }, [candidateId, refreshKey, reloads, client]);
  const reload = useCallback(() => setReloads((n) => n + 1), []);
  return { ...state, reload };
}
