import { useCallback, useEffect, useRef, useState } from "react";
import type { CandidateScope } from "../../partner/candidateScope";
import type { BackendClient } from "../../shell/backendClient";
import { formatBackendError } from "../../shell/formatBackendError";
import { listRevisions, type ProfileRevision } from "./revisionStore";

/** The candidate's revisions, loaded when the scope is known and again on request. */
export function useRevisions(client: BackendClient, scope: CandidateScope | null) {
  const [revisions, setRevisions] = useState<ProfileRevision[]>([]);
  // Loading until the first read has answered, so nothing says "no edits" before it did.
  const [busy, setBusy] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const ticket = useRef(0);
  const load = useCallback(async () => {
    if (!scope) return;
    const mine = ++ticket.current;
    setBusy(true);
    setError(null);
    try {
      const list = await listRevisions(client, scope);
      if (mine === ticket.current) setRevisions(list);
    } catch (failure) {
      if (mine === ticket.current) setError(formatBackendError(failure));
    } finally {
      if (mine === ticket.current) setBusy(false);
    }
  }, [client, scope]);
  useEffect(() => {
    void load();
    // Late answers after unmount are dropped.
    return () => {
      ticket.current += 1;
    };
  }, [load]);
  return { revisions, busy, error, load };
}
