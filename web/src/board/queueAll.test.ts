import { describe, expect, it } from "vitest";
import type { JobCardModel } from "./jobCardModel";
import type { MatchRow } from "./matchRow";
import { queueAllHint, queueAllPick, type QueueAllInput } from "./queueAll";

const ROLES = ["Data Analyst", "BI Analyst"];

function setup(
  specs: Array<Partial<MatchRow> & { mode?: JobCardModel["applyMode"]; url?: string | null }>,
) {
  const rows: MatchRow[] = [];
  const cards = new Map<string, JobCardModel>();
  specs.forEach((spec, i) => {
    const id = spec.job_id ?? `j${i}`;
    rows.push({
      job_id: id,
      score: 90,
      score_band: "sweet_spot",
      rank_tier: spec.rank_tier ?? 1,
      role_rank: spec.role_rank === undefined ? (spec.rank_tier ?? 1) : spec.role_rank,
      surfaced_at: null,
      jobs: null,
    });
    cards.set(id, {
      jobId: id,
      title: "t",
      company: "c",
      location: "",
      remoteType: null,
      score: 90,
      tags: [],
      url: spec.url === undefined ? `https://boards.greenhouse.io/c/jobs/${i}` : spec.url,
      applyMode: spec.mode === undefined ? "auto" : spec.mode,
      logoUrl: null,
      postedAgo: null,
    });
  });
  const input: QueueAllInput = {
    rows,
    cards,
    queuedUrls: new Set(),
    limitedUrls: new Set(),
    passed: new Set(),
    targetRoles: ROLES,
    attempts: new Map(),
  };
  return input;
}

describe("Queue all", () => {
  it("takes automatic target-role matches not queued, limited, passed or tried before", () => {
    const input = setup([
      {},
      { rank_tier: 2 },
      { rank_tier: 3 },
      { rank_tier: 2, role_rank: 1 },
      { mode: "manual" },
      { url: null },
      {},
      {},
      {},
      {},
    ]);
    input.queuedUrls = new Set([input.cards.get("j6")!.url!]);
    input.limitedUrls = new Set([input.cards.get("j7")!.url!]);
    input.passed = new Set(["j8"]);
    input.attempts = new Map([
      ["j9", { count: 1, lastOutcome: "crashed", lastReason: null, lastAt: null }],
    ]);
    const pick = queueAllPick(input);
    expect(pick.taken.map((c) => c.jobId)).toEqual(["j0", "j1"]);
    expect(pick.alreadyTried).toBe(1);
    expect(queueAllHint(pick, false)).toBe(
      "Queues the 2 target-role matches on this page. 1 already tried for this candidate is left out; queue it from the card to try again. Related roles and long shots can be queued one by one. Manual apply postings open in your browser instead.",
    );
  });

  it("says why nothing is taken", () => {
    const tried = setup([{}, {}]);
    tried.attempts = new Map(
      ["j0", "j1"].map((id) => [
        id,
        { count: 2, lastOutcome: "expired", lastReason: null, lastAt: null },
      ]),
    );
    expect(queueAllHint(queueAllPick(tried), false)).toMatch(
      /^All 2 target-role matches on this page were already tried for this candidate, so Queue all leaves them out\./,
    );
    expect(queueAllHint(queueAllPick(setup([{ rank_tier: 3 }])), false)).toMatch(
      /^No target-role matches on this page\./,
    );
    expect(queueAllHint(queueAllPick(setup([{}])), true)).toMatch(
      /^Queue all is off: the dismissed list did not load/,
    );
    const manual = queueAllPick(setup([{ mode: "manual" }, { mode: "manual" }]));
    expect(manual.allManual).toBe(true);
    expect(queueAllHint(manual, true)).toMatch(/^Every posting on this page is manual apply/);
  });
});
