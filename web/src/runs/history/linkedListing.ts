// The run listing of a candidate needs the run ids the backend links to them, and the link query
// takes as long as the listing itself. When the ids of the candidate's last load are known, the
// listing with those ids runs side by side with the link query, and is kept only when the query
// answers the very same ids; otherwise the listing runs again with the ids the query gave.
import type { RunSummary } from "../../engine/bridgeTypes";

export interface LinkedListing {
  runs: RunSummary[];
  /** The ids the link query answered; null when it failed (then only cloud runs are listed). */
  linked: string[] | null;
}

export interface LinkedListingSteps {
  linkIds(): Promise<string[]>;
  list(ids: string[]): Promise<RunSummary[]>;
  /** Called once the link query has answered, before the listing is awaited. */
  onLinked?(): void;
  /**
   * Called with the early listing when it arrives, while the link query may still run: it may
   * yet be dropped, so nothing of it may be shown; work on it only prepares.
   */
  onEarlyListed?(runs: RunSummary[]): void;
}

function sameIds(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((id, i) => id === b[i]);
}

export async function listLinkedRuns(
  steps: LinkedListingSteps,
  remembered: readonly string[] | null,
): Promise<LinkedListing> {
  const early = remembered ? steps.list([...remembered]) : null;
  // A listing that turns out unused must not surface as an unhandled rejection.
  early?.then((runs) => steps.onEarlyListed?.(runs)).catch(() => undefined);
  let linked: string[] | null;
  try {
    linked = await steps.linkIds();
  } catch {
    linked = null;
  }
  steps.onLinked?.();
  if (early && remembered && linked && sameIds(remembered, linked)) {
    return { runs: await early, linked };
  }
  return { runs: await steps.list(linked ?? []), linked };
}
