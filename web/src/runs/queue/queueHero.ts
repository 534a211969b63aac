// The queue page's headline: its title, the line below and the figures of the current batch.

export interface QueueHeroFacts {
  /** A batch is active or any local lane or cloud run is active. */
  working: boolean;
  /** The batch is stopping: no new lane starts. */
  stopping: boolean;
  /** Local lanes that hold a run. */
  running: number;
  /** Cloud jobs that are running. */
  cloudRunning: number;
  ready: number;
  review: number;
  waitingOnCloud: number;
  finished: number;
  /** Finished and stuck runs of the current batch. */
  batchDone: number;
  queued: number;
  /** The batch's cost, or null when costs are hidden. */
  batchCostUsd: number | null;
}

const plural = (n: number, one: string, many: string) => (n === 1 ? one : many);

export function queueHeroTitle(f: QueueHeroFacts): string {
  if (f.working) {
    const n = f.running + f.cloudRunning;
    return `${n === 0 ? "No" : n} agent${n === 1 ? "" : "s"} working.`;
  }
  if (f.ready > 0) return `${f.ready} ${plural(f.ready, "role", "roles")} ready.`;
  if (f.review > 0) return `${f.review} roles need review.`;
  if (f.finished > 0) return "All quiet.";
  return "Nothing in flight.";
}

export function queueHeroLine(f: QueueHeroFacts): string {
  if (f.working) {
    return f.stopping
      ? "Finishing the runs in flight; nothing new starts."
      : "Each lane is its own agent with its own browser. Click a card for the full story.";
  }
  if (f.ready > 0) return "Press Apply to all when you're ready, or run them one at a time.";
  if (f.review > 0) {
    return "Cloud applications are back in the local queue. Review their outcomes before retrying; fresh roles can still be sent to cloud.";
  }
  if (f.waitingOnCloud > 0) {
    const n = f.waitingOnCloud;
    return `${n} ${plural(n, "role is", "roles are")} waiting on the cloud.`;
  }
  return "Queue some matches, or paste URLs below to add them.";
}

/** The figures line, or null when nothing works and the batch has nothing finished. */
export function queueHeroFigures(f: QueueHeroFacts): string | null {
  if (!f.working && f.batchDone === 0) return null;
  const parts = [`${f.running} active`];
  if (f.cloudRunning > 0) parts.push(`${f.cloudRunning} on cloud`);
  parts.push(`${f.batchDone} done`, `${f.queued} queued`);
  if (f.batchCostUsd !== null) parts.push(`$${f.batchCostUsd.toFixed(2)} this batch`);
  return parts.join(" · ");
}
