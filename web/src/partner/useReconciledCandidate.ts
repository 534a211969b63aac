// Runs the reconciliation of the stored candidate whenever its inputs change, and keeps the
// switch counter that, with the effective candidate, keys the routed pages.

import { useCallback, useEffect, useState } from "react";
import type { AccountMode } from "./accountMode";
import type { BookEntry } from "./book";
import { getActiveCandidate, setActiveCandidate, useActiveCandidate } from "./candidateScope";
import { reconcileStep } from "./reconcile";

export interface ReconcileHookInputs {
  accountKnown: boolean;
  mode: AccountMode;
  book: readonly BookEntry[];
  bookLoaded: boolean;
  bookFailed: boolean;
}

export interface ReconciledCandidate {
  activeCandidate: string | null;
  reconciled: boolean;
  switchCount: number;
  /** Makes a candidate active as the user's own choice: every page is rebuilt. */
  switchTo(candidate: string): Promise<void>;
}

export function useReconciledCandidate({
  accountKnown,
  mode,
  book,
  bookLoaded,
  bookFailed,
}: ReconcileHookInputs): ReconciledCandidate {
  const activeCandidate = useActiveCandidate();
  // Reconciled for one account mode only: when the mode changes within the frame (a connector
  // sign-in makes a direct user an operator) no page mounts until the new mode is reconciled.
  const [reconciledFor, setReconciledFor] = useState<AccountMode | null>(null);
  const reconciled = reconciledFor === mode;
  const [switchCount, setSwitchCount] = useState(0);

  useEffect(() => {
    if (!accountKnown) return;
    let current = true;
    void (async () => {
      const stored = await getActiveCandidate();
      if (!current) return;
      const step = reconcileStep({
        mode,
        book,
        bookLoaded,
        bookFailed,
        stored,
        hookValue: activeCandidate,
      });
      if (step.kind === "wait") return;
      if (step.kind === "set") {
        await setActiveCandidate(step.candidate);
        if (!current) return;
        if (step.countsAsSwitch) setSwitchCount((n) => n + 1);
      }
      setReconciledFor(mode);
    })();
    return () => {
      current = false;
    };
  }, [accountKnown, mode, book, bookLoaded, bookFailed, activeCandidate]);

  const switchTo = useCallback(async (candidate: string) => {
    await setActiveCandidate(candidate);
    setSwitchCount((n) => n + 1);
  }, []);

  return { activeCandidate, reconciled, switchCount, switchTo };
}
