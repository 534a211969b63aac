// Totals, search and filtering of the run list. Pure functions over the list as listed.
import type { RunSummary } from "../../engine/bridgeTypes";
import { atsKind } from "../../ats/atsClassifier";
import { atsLabel } from "../../ats/atsKinds";
import { runLabel as labelNow, type RunBucket, type RunLabel } from "./runLabel";

// Labels are asked for many times per run (totals, counts, search, rows); a listed run never
// changes, so each is worked out once.
const labels = new WeakMap<RunSummary, RunLabel>();
export function runLabel(run: RunSummary): RunLabel {
  let label = labels.get(run);
  if (!label) {
    label = labelNow(run);
    labels.set(run, label);
  }
  return label;
}

/**
 * Works out the labels of a listing before it is shown (while the link query still runs), so
 * that the first render only looks them up.
 */
export function prepareLabels(runs: readonly RunSummary[]): void {
  for (const run of runs) runLabel(run);
}

export interface HistoryTotals {
  applications: number;
  week: number;
  success: number;
  practice: number;
  cost: number;
}

const field = (result: unknown, key: string): unknown =>
  result && typeof result === "object" ? (result as Record<string, unknown>)[key] : undefined;

/** Local midnight of today minus 6 days. */
export function weekStart(now: Date = new Date()): number {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate() - 6).getTime();
}

export function historyTotals(runs: readonly RunSummary[], now: Date = new Date()): HistoryTotals {
  const since = weekStart(now);
  const totals: HistoryTotals = { applications: 0, week: 0, success: 0, practice: 0, cost: 0 };
  for (const run of runs) {
    const cost = field(run.result, "cost_usd");
    if (typeof cost === "number" && cost !== 0 && Number.isFinite(cost)) totals.cost += cost;
    if (field(run.result, "result_code") === "DRY_RUN_OK") {
      totals.practice += 1;
      continue;
    }
    totals.applications += 1;
    if (run.mtime_ms >= since) totals.week += 1;
    if (runLabel(run).bucket === "ok") totals.success += 1;
  }
  return totals;
}

/** Compatibility decomposition without combining marks, lower case. */
export const normalizeSearch = (text: string): string =>
  text
    .normalize("NFKD")
    .replace(/[\u0300-\u036f]/g, "")
    .toLowerCase();

export function searchTextOf(run: RunSummary): string {
  const url = field(run.result, "url");
  const kind = atsKind(url);
  return [
    kind ? atsLabel(kind) : "",
    run.job?.title ?? "",
    run.job?.company ?? "",
    run.job?.location ?? "",
    typeof url === "string" ? url : "",
    runLabel(run).label,
  ]
    .filter((part) => part)
    .join("\n");
}

export function searchRuns(runs: readonly RunSummary[], query: string): RunSummary[] {
  const words = normalizeSearch(query).split(/\s+/).filter(Boolean);
  if (words.length === 0) return [...runs];
  return runs.filter((run) => {
    const text = normalizeSearch(searchTextOf(run));
    return words.every((word) => text.includes(word));
  });
}

export type BucketFilter = "all" | Exclude<RunBucket, "neither">;

export function filterRuns(runs: readonly RunSummary[], filter: BucketFilter): RunSummary[] {
  return filter === "all" ? [...runs] : runs.filter((run) => runLabel(run).bucket === filter);
}

export function bucketCounts(runs: readonly RunSummary[]): Record<BucketFilter, number> {
  const counts = { all: runs.length, ok: 0, failed: 0 };
  for (const run of runs) {
    const bucket = runLabel(run).bucket;
    if (bucket !== "neither") counts[bucket] += 1;
  }
  return counts;
}

// One formatter for every row's date: making one per call costs more than the row's drawing.
let shortDate: Intl.DateTimeFormat | null = null;

/** "just now", minutes, hours, days, else a short date. */
export function runAge(mtimeMs: number, now: number = Date.now()): string {
  const seconds = (now - mtimeMs) / 1000;
  if (seconds < 60) return "just now";
  if (seconds < 3600) return `${Math.floor(seconds / 60)}m ago`;
  if (seconds < 86_400) return `${Math.floor(seconds / 3600)}h ago`;
  if (seconds < 7 * 86_400) return `${Math.floor(seconds / 86_400)}d ago`;
  shortDate ??= new Intl.DateTimeFormat(undefined, { month: "short", day: "numeric" });
  return shortDate.format(new Date(mtimeMs));
}
