import { useCallback, useEffect, useRef, useState } from "react";
import { currentScope, type CandidateScope } from "../partner/candidateScope";
import { backendClient } from "../shell/backendClient";
import { formatBackendError } from "../shell/formatBackendError";
import { listDocuments, type CandidateDocument } from "./documentStore";
import { countRevisions } from "../profile/revisions/revisionStore";
import { NOT_SIGNED_IN } from "../profile/useCandidateProfile";

/** The candidate's documents of every status, and the number of profile revisions. */
export function useDocuments() {
  const [scope, setScope] = useState<CandidateScope | null>(null);
  const [docs, setDocs] = useState<CandidateDocument[]>([]);
  const [revisions, setRevisions] = useState<number | null>(null);
  const [loading, setLoading] = useState(true);
  const [loaded, setLoaded] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const ticket = useRef(0);
  const load = useCallback(async () => {
    const mine = ++ticket.current;
    setLoading(true);
    try {
      const found = await currentScope();
      if (!found) throw new Error(NOT_SIGNED_IN);
      if (mine !== ticket.current) return;
      setScope(found);
      const [list, count] = await Promise.all([
        listDocuments(backendClient, found, { includeArchived: true, includeTrashed: true }),
        countRevisions(backendClient, found).catch(() => null),
      ]);
      if (mine !== ticket.current) return;
      setDocs(list);
      setRevisions(count);
      setError(null);
      setLoaded(true);
    } catch (failure) {
      if (mine === ticket.current) setError(formatBackendError(failure));
    } finally {
      if (mine === ticket.current) setLoading(false);
    }
  }, []);
  useEffect(() => {
    void load();
    return () => {
      ticket.current += 1;
    };
  }, [load]);
  return { scope, docs, revisions, loading, loaded, error, load };
}
