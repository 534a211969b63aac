import { describe, expect, it } from "vitest";
import type { RunSummary } from "../../engine/bridgeTypes";
import { runSummary } from "./testing/runSummary";
import {
  bucketCounts,
  filterRuns,
  historyTotals,
  prepareLabels,
  runAge,
  runLabel as cachedLabel,
  searchRuns,
  weekStart,
} from "./historyList";
import { runLabel } from "./runLabel";
import { projectChips, runKey } from "./runFacts";
import { heroTitle } from "./HistoryHero";

const run = runSummary;
const cloud = (over: Partial<RunSummary> = {}) =>
  run({ cloud_run_id: "c-1", server_run_id: "c-1", ...over });

describe("runLabel", () => {
  it.each([
    ["a local run without result.json", run(), "—", "neutral", "failed"],
    ["submitted", run({ result: { result_code: "APPLIED" } }), "Submitted", "success", "ok"],
    ["practice", run({ result: { result_code: "DRY_RUN_OK" } }), "Filled", "success", "ok"],
    [
      "posting gone",
      run({ result: { result_code: "EXPIRED" } }),
      "Posting gone",
      "danger",
      "failed",
    ],
    [
      "unsupported",
      run({ result: { result_code: "UNSUPPORTED_ATS" } }),
      "ATS not supported",
      "neutral",
      "neither",
    ],
    [
      "duplicate",
      run({ result: { result_code: "SKIPPED_DUPLICATE" } }),
      "Already applied",
      "idle",
      "neither",
    ],
    ["an unknown code", run({ result: { result_code: "ODD_CODE" } }), "ODD_CODE", "warn", "failed"],
    [
      "cloud applied unconfirmed",
      cloud({ result: { result_code: "APPLIED" } }),
      "Submission unconfirmed",
      "warn",
      "failed",
    ],
    [
      "cloud applied confirmed",
      cloud({ result: { result_code: "APPLIED", submission_confirmed: true } }),
      "Submitted",
      "success",
      "ok",
    ],
    ["cloud queued", cloud({ cloud_status: "queued" }), "Queued", "neutral", "neither"],
    ["cloud running", cloud({ cloud_status: "running" }), "Applying", "warn", "neither"],
    [
      "cloud waiting for sign-in",
      cloud({ cloud_status: "needs_auth" }),
      "Reconnect",
      "warn",
      "failed",
    ],
    ["cloud cancelled", cloud({ cloud_status: "cancelled" }), "Cancelled", "idle", "neither"],
    ["cloud without status", cloud(), "Needs review", "warn", "failed"],
  ])("%s", (_name, subject, label, tone, bucket) => {
    expect(runLabel(subject)).toEqual({ label, tone, bucket });
  });

  it("labels a failed result by its failure class when it has one", () => {
    const label = runLabel(
      run({ result: { result_code: "FAILED", reason: "form incomplete: no answer" } }),
    );
    expect(label.bucket).not.toBe("ok");
    expect(label.tone).not.toBe("success");
  });
});

describe("totals, search and filters", () => {
  const now = new Date(2026, 5, 15, 12);
  const runs = [
    run({
      mtime_ms: now.getTime(),
      result: {
        result_code: "APPLIED",
        cost_usd: 0.5,
        url: "https://boards.greenhouse.io/acme/jobs/1",
      },
      job: { title: "Data Analyst", company: "Acme", location: "Zürich" },
    }),
    run({
      mtime_ms: weekStart(now) - 1,
      result: { result_code: "FAILED", cost_usd: 0.25 },
      job: { title: "Engineer", company: "Beta", location: null },
    }),
    run({ mtime_ms: now.getTime(), result: { result_code: "DRY_RUN_OK", cost_usd: 0.1 } }),
    run({ mtime_ms: now.getTime(), result: { result_code: "SKIPPED_DUPLICATE" } }),
  ];

  it("counts practice runs apart, the week from local midnight six days back, and every cost", () => {
    expect(historyTotals(runs, now)).toEqual({
      applications: 3,
      week: 2,
      success: 1,
      practice: 1,
      cost: 0.85,
    });
    expect(new Date(weekStart(now)).getDate()).toBe(9);
  });

  it("finds every word, ignoring case and accents, in role, company, place, link, ATS and label", () => {
    expect(searchRuns(runs, "zurich ANALYST")).toEqual([runs[0]]);
    expect(searchRuns(runs, "greenhouse")).toEqual([runs[0]]);
    expect(searchRuns(runs, "already")).toEqual([runs[3]]);
    expect(searchRuns(runs, "  ")).toEqual(runs);
    expect(searchRuns(runs, "acme beta")).toEqual([]);
  });

  it("gives a listing prepared before it is shown the same labels, totals and counts", () => {
    const prepared = structuredClone(runs);
    prepareLabels(prepared);
    const fresh = structuredClone(runs);
    expect(prepared.map(cachedLabel)).toEqual(fresh.map(runLabel));
    expect(historyTotals(prepared, now)).toEqual(historyTotals(fresh, now));
    expect(bucketCounts(prepared)).toEqual(bucketCounts(fresh));
  });

  it("keeps neither-bucket runs only under All, and counts over the searched runs", () => {
    expect(bucketCounts(runs)).toEqual({ all: 4, ok: 2, failed: 1 });
    expect(filterRuns(runs, "ok")).toEqual([runs[0], runs[2]]);
    expect(filterRuns(runs, "failed")).toEqual([runs[1]]);
    expect(filterRuns(runs, "all")).toHaveLength(4);
  });

  it("writes a run's age as now, minutes, hours, days, then a date", () => {
    const t = now.getTime();
    expect([
      runAge(t - 30_000, t),
      runAge(t - 5 * 60_000, t),
      runAge(t - 3 * 3_600_000, t),
      runAge(t - 2 * 86_400_000, t),
    ]).toEqual(["just now", "5m ago", "3h ago", "2d ago"]);
    expect(runAge(t - 9 * 86_400_000, t)).toMatch(/Jun/);
    // Older runs read as the date the page's own date formatting gives, for any date.
    for (const at of [t - 9 * 86_400_000, Date.UTC(2024, 1, 29, 12), Date.UTC(2019, 11, 31, 23)]) {
      expect(runAge(at, t)).toBe(
        new Date(at).toLocaleDateString(undefined, { month: "short", day: "numeric" }),
      );
    }
  });

  it("titles the hero by the total", () => {
    expect([heroTitle(0), heroTitle(1), heroTitle(7)]).toEqual([
      "Nothing yet.",
      "One application.",
      "7 applications.",
    ]);
  });
});

describe("run facts", () => {
  it("keys a run by its cloud id, else its server id, else none", () => {
    expect([runKey(cloud()), runKey(run({ server_run_id: "s" })), runKey(run())]).toEqual([
      "c-1",
      "s",
      null,
    ]);
  });

  it("builds project chips only from usable entries", () => {
    expect(
      projectChips([
        {
          id: "p1",
          name: "Pipeline",
          url: " https://github.com/x/p ",
          score: 87.6,
          reasons: ["dbt", 3, "airflow"],
        },
        { id: "p2", name: "", url: "javascript:alert(1)" },
        { id: "p3", url: `https://x.example/${"a".repeat(300)}` },
        { id: "", name: "no id" },
        "text",
        null,
      ]),
    ).toEqual([
      {
        id: "p1",
        name: "Pipeline",
        url: "https://github.com/x/p",
        title: "score 88 · dbt · airflow",
      },
      { id: "p2", name: "p2", url: null, title: "" },
      { id: "p3", name: "p3", url: null, title: "" },
    ]);
    expect(projectChips({ not: "a list" })).toEqual([]);
  });
});
