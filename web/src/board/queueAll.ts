// Which shown postings "Queue all" takes, and the hint under the buttons.

import type { PriorAttempt } from "./priorAttempts";
import type { JobCardModel } from "./jobCardModel";
import type { MatchRow } from "./matchRow";
import { isTargetRoleMatch } from "./boardRules";

export interface QueueAllInput {
  rows: readonly MatchRow[];
  cards: ReadonlyMap<string, JobCardModel>;
  queuedUrls: ReadonlySet<string>;
  limitedUrls: ReadonlySet<string>;
  passed: ReadonlySet<string>;
  targetRoles: readonly string[];
  attempts: ReadonlyMap<string, PriorAttempt>;
}

export interface QueueAllPick {
  taken: JobCardModel[];
  alreadyTried: number;
  allManual: boolean;
  anyManual: boolean;
}

export function queueAllPick(input: QueueAllInput): QueueAllPick {
  const taken: JobCardModel[] = [];
  let alreadyTried = 0;
  let manual = 0;
  for (const row of input.rows) {
    const card = input.cards.get(row.job_id);
    if (!card) continue;
    if (card.applyMode === "manual") manual += 1;
    if (card.applyMode !== "auto" || !card.url) continue;
    if (input.queuedUrls.has(card.url) || input.limitedUrls.has(card.url)) continue;
    if (input.passed.has(row.job_id) || !isTargetRoleMatch(row, input.targetRoles)) continue;
    if (input.attempts.has(row.job_id)) alreadyTried += 1;
    else taken.push(card);
  }
  return {
    taken,
    alreadyTried,
    allManual: input.rows.length > 0 && manual === input.rows.length,
    anyManual: manual > 0,
  };
}

const plural = (n: number, one: string, many: string) => (n === 1 ? one : many);

export function queueAllHint(pick: QueueAllPick, passedReadFailed: boolean): string {
  if (pick.allManual) {
    return "Every posting on this page is manual apply: open each one in your browser to apply. Nothing here runs in a lane.";
  }
  if (passedReadFailed) {
    return "Queue all is off: the dismissed list did not load, so this page may include roles that were passed on. Refresh to try again. Single cards can still be queued one by one.";
  }
  const t = pick.taken.length;
  const a = pick.alreadyTried;
  let first: string;
  if (t === 0 && a > 0) {
    first = `All ${a} target-role ${plural(a, "match", "matches")} on this page ${plural(a, "was", "were")} already tried for this candidate, so Queue all leaves ${plural(a, "it", "them")} out. Queue one from its card to try again.`;
  } else if (t === 0) {
    first = "No target-role matches on this page.";
  } else {
    first = `Queues the ${t} target-role ${plural(t, "match", "matches")} on this page.`;
    if (a > 0) {
      first += ` ${a} already tried for this candidate ${plural(a, "is", "are")} left out; queue ${plural(a, "it", "those")} from the card to try again.`;
    }
  }
  let text = `${first} Related roles and long shots can be queued one by one.`;
  if (pick.anyManual) text += " Manual apply postings open in your browser instead.";
  return text;
}
