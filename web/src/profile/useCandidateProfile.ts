// The profile of the candidate this page works for: the row, the usable resume and the saves.

import { useCallback, useEffect, useRef, useState } from "react";
import { currentScope, type CandidateScope } from "../partner/candidateScope";
import { backendClient, type BackendClient } from "../shell/backendClient";
import { formatBackendError } from "../shell/formatBackendError";
import type { CandidateProfileRow } from "./profileRow";
import { readProfileRow } from "./readProfileRow";
import {
  executeSave,
  mergeSaved,
  needsReread,
  planSave,
  serialized,
  type ProfileFields,
} from "./saveRouting";
import {
  countActiveCoverLetters,
  findUsableResume,
  type UsableResume,
} from "../documents/usableResume";

export const NOT_SIGNED_IN = "Not signed in.";

export interface CandidateProfileOptions {
  coverLetters?: boolean;
  /** The backend and the scope source; the page's own unless a test gives others. */
  client?: BackendClient;
  scopeOf?: () => Promise<CandidateScope | null>;
}

export interface CandidateProfile {
  row: CandidateProfileRow | null;
  busy: boolean;
  saving: boolean;
  error: string | null;
  scope: CandidateScope | null;
  coverLetters: number;
  /** undefined while not known, null when there is none. */
  usableResumeDocument: UsableResume | null | undefined;
  refreshUsableResume: () => Promise<void>;
  load: () => Promise<void>;
  patch: (fields: ProfileFields) => Promise<boolean>;
}

export function useCandidateProfile(options: CandidateProfileOptions = {}): CandidateProfile {
  const { coverLetters: countLetters = true } = options;
  // Fixed for the life of the page, so load keeps one identity.
  const client = useRef(options.client ?? backendClient).current;
  const scopeOf = useRef(options.scopeOf ?? currentScope).current;
  const [row, setRow] = useState<CandidateProfileRow | null>(null);
  const [busy, setBusy] = useState(true);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [scope, setScope] = useState<CandidateScope | null>(null);
  const [coverLetters, setCoverLetters] = useState(0);
  const [usableResumeDocument, setUsable] = useState<UsableResume | null | undefined>(undefined);
  const rowRef = useRef<CandidateProfileRow | null>(null);
  const scopeRef = useRef<CandidateScope | null>(null);
  const lookup = useRef(0);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const showRow = useCallback((next: CandidateProfileRow) => {
    rowRef.current = next;
    if (mounted.current) setRow(next);
  }, []);

  const lookUpResume = useCallback(
    async (forScope: CandidateScope) => {
      const ticket = ++lookup.current;
      const found = await findUsableResume(client, forScope);
      if (ticket === lookup.current && mounted.current) setUsable(found);
    },
    [client],
  );

  const load = useCallback(async () => {
    setBusy(true);
    setError(null);
    try {
      const found = await scopeOf();
      if (!found) throw new Error(NOT_SIGNED_IN);
      scopeRef.current = found;
      setScope(found);
      setUsable(undefined);
      const resume = lookUpResume(found);
      // Awaited after the row; when the row read fails first, its failure is the one reported.
      resume.catch(() => undefined);
      const letters = countLetters
        ? countActiveCoverLetters(client, found).catch(() => null)
        : Promise.resolve(null);
      showRow(await readProfileRow(client, found));
      const count = await letters;
      if (count !== null && mounted.current) setCoverLetters(count);
      await resume;
    } catch (failure) {
      if (mounted.current) setError(formatBackendError(failure));
    } finally {
      if (mounted.current) setBusy(false);
    }
  }, [client, scopeOf, countLetters, lookUpResume, showRow]);

  const refreshUsableResume = useCallback(async () => {
    const forScope = scopeRef.current;
    if (!forScope) return;
    try {
      await lookUpResume(forScope);
    } catch (failure) {
      console.warn("[profile] usable resume re-read failed:", formatBackendError(failure));
    }
  }, [lookUpResume]);

  const patch = useCallback(
    async (fields: ProfileFields): Promise<boolean> => {
      const forScope = scopeRef.current;
      if (!forScope || !rowRef.current) {
        setError(NOT_SIGNED_IN);
        return false;
      }
      setSaving(true);
      try {
        await serialized(forScope.userId, async () => {
          // Planned against the row as the previous save left it.
          const before = rowRef.current!;
          const plan = planSave(fields, forScope);
          const { data } = await client.auth.getSession();
          const outcome = await executeSave(plan, {
            client,
            scope: forScope,
            row: before,
            sessionEmail: data.session?.user.email ?? null,
          });
          let next: CandidateProfileRow | null = null;
          if (outcome === "inserted" || needsReread(fields, before)) {
            next = await readProfileRow(client, forScope).catch(() => null);
          }
          showRow(next ?? mergeSaved(before, plan));
        });
        if (mounted.current) setError(null);
        return true;
      } catch (failure) {
        if (mounted.current) setError(formatBackendError(failure));
        return false;
      } finally {
        if (mounted.current) setSaving(false);
      }
    },
    [client, showRow],
  );

  useEffect(() => {
    void load();
  }, [load]);

  return {
    row,
    busy,
    saving,
    error,
    scope,
    coverLetters,
    usableResumeDocument,
    refreshUsableResume,
    load,
    patch,
  };
}
