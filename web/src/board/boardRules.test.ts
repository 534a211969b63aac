import { describe, expect, it } from "vitest";
import { appliedPostingKey } from "./appliedPostingKey";
import { allowedBoardAts, boardRpcArgs, excludedInQuery, pickSetRequest } from "./boardFences";
import { defaultBoardFilters } from "./boardFilters";
import {
  compareBoardRows,
  isClearanceIneligible,
  rankTierLabel,
  visibleOnBoard,
} from "./boardRules";
import { postingUrl, type MatchRow, type PostingFields } from "./matchRow";
import { EMPTY_FENCES } from "./useBoardQuery";

const posting = (fields: Partial<PostingFields> = {}): PostingFields => ({
  id: "j",
  title: "Analyst",
  company: "Acme",
  company_logo_url: null,
  location: null,
  remote_type: null,
  salary_min: null,
  salary_max: null,
  application_url: null,
  source_url: null,
  source_url_canonical: null,
  ats_type: null,
  sponsors_h1b: null,
  h1b_tier: null,
  requires_us_person: false,
  h1b_signals: null,
  ...fields,
});

const row = (fields: Partial<MatchRow> = {}, job: Partial<PostingFields> = {}): MatchRow => ({
  job_id: "j1",
  score: 80,
  score_band: "sweet_spot",
  rank_tier: 1,
  role_rank: 1,
  surfaced_at: null,
  jobs: posting(job),
  ...fields,
});

describe("appliedPostingKey", () => {
  it("one key for links to the same page", () => {
    const key = appliedPostingKey("https://jobs.lever.co/acme/123");
    for (const variant of [
      "http://JOBS.lever.co/acme/123/apply?utm_source=x&lever-source=y#top",
      " https://jobs.lever.co/acme/123/// ",
      "https://jobs.lever.co/acme/123/apply/",
    ]) {
      expect(appliedPostingKey(variant)).toBe(key);
    }
    expect(appliedPostingKey("https://jobs.ashbyhq.com/a/1/application")).toBe(
      appliedPostingKey("https://jobs.ashbyhq.com/a/1"),
    );
    expect(appliedPostingKey("https://acme.pinpointhq.com/en/postings/9/applications/new")).toBe(
      appliedPostingKey("https://acme.pinpointhq.com/postings/9"),
    );
    expect(appliedPostingKey("https://x.test/a?b=2&a=1")).toBe(
      appliedPostingKey("https://x.test/a?a=1&b=2"),
    );
    expect(appliedPostingKey("https://x.test/a?id=1")).not.toBe(
      appliedPostingKey("https://x.test/a?id=2"),
    );
    expect(appliedPostingKey("  ")).toBeNull();
    expect(appliedPostingKey("Not A URL")).toBe("not a url");
  });
});

describe("visibleOnBoard", () => {
  const applied = {
    urlKeys: new Set([appliedPostingKey("https://boards.greenhouse.io/acme/jobs/1")!]),
    jobIds: new Set(["done"]),
  };
  it.each([
    ["applied by job id", row({ job_id: "done" }), false, null, false],
    ["no posting", row({ jobs: null }), false, null, true],
    [
      "applied by a tracking variant of the link",
      row({}, { source_url: "https://Boards.greenhouse.io/acme/jobs/1/?gh_src=x" }),
      false,
      null,
      false,
    ],
    [
      "citizens only, sponsorship needed",
      row({}, { h1b_signals: { legal_restriction_matched: ["citizenship_required"] } }),
      true,
      null,
      false,
    ],
    [
      "citizens only, no sponsorship needed",
      row({}, { h1b_signals: { legal_restriction_matched: ["citizen_required"] } }),
      false,
      null,
      true,
    ],
    ["US person role, not eligible", row({}, { requires_us_person: true }), false, false, false],
    [
      "US person role, eligibility unknown",
      row({}, { requires_us_person: true }),
      false,
      null,
      true,
    ],
  ])("%s", (_name, r, needs, eligible, shown) => {
    expect(visibleOnBoard(r, applied, needs, eligible)).toBe(shown);
  });
});

describe("ranking", () => {
  it("labels tiers against the target roles", () => {
    const roles = ["Data Analyst", "BI Analyst", "Analytics Engineer"];
    expect(rankTierLabel(2, 2, roles)).toBe("Your #2 role · BI Analyst");
    expect(rankTierLabel(4, null, roles)).toBe("Related");
    expect(rankTierLabel(2, 3, roles)).toBe("Long shot");
    expect(rankTierLabel(99, 1, roles)).toBeNull();
  });

  it("orders by tier, score, then the later posting; no time sorts last", () => {
    const rows = [
      row({ job_id: "undated", score: "70" }),
      row({ job_id: "older", score: 70 }, { posted_at: "2026-01-01T00:00:00Z" }),
      row({ job_id: "newer", score: 70, surfaced_at: "2026-02-01T00:00:00Z" }),
      row({ job_id: "best", score: 90, rank_tier: 2 }),
      row({ job_id: "top", score: 10, rank_tier: 1 }),
    ];
    expect(rows.sort(compareBoardRows).map((r) => r.job_id)).toEqual([
      "newer",
      "older",
      "undated",
      "top",
      "best",
    ]);
  });
});

describe("clearance", () => {
  it.each([
    [{ citizenship_status: " US_Citizen " }, false],
    [{ citizenship_status: "visa_holder" }, true],
    [{ visa_status: "H-1B" }, true],
    [{ visa_status: "F1 STEM OPT" }, true],
    [{ visa_status: "Green card holder" }, false],
    [{ visa_status: "No visa required" }, false],
    [{ visa_status: "I don't need a visa" }, false],
    [{ visa_status: "Visa: none" }, false],
    [{ visa_status: "" }, false],
  ])("%j → %s", (profile, ineligible) => {
    expect(isClearanceIneligible(profile)).toBe(ineligible);
  });
});

describe("fences and procedure arguments", () => {
  it("hides Workday and Oracle without an inbox; iCIMS only in the canary with one", () => {
    const noInbox = allowedBoardAts({
      workdayEnabled: false,
      icimsCanary: true,
      manualApplyVisible: false,
    });
    expect(noInbox).not.toContain("workday");
    expect(noInbox).not.toContain("oracle");
    expect(noInbox).not.toContain("icims");
    expect(
      allowedBoardAts({ workdayEnabled: true, icimsCanary: true, manualApplyVisible: false }),
    ).toContain("icims");
    const manual = allowedBoardAts({
      workdayEnabled: false,
      icimsCanary: false,
      manualApplyVisible: true,
    });
    expect(manual).toHaveLength(11 + 9);
  });

  it("the query's exclusion list stays short enough for one address; procedures get them all", () => {
    const many = Array.from({ length: 501 }, (_, i) => `id-${i}`);
    const fences = { ...EMPTY_FENCES, passedJobIds: many };
    expect(excludedInQuery(fences)).toBeNull();
    expect(excludedInQuery({ ...fences, passedJobIds: many.slice(0, 3) })).toHaveLength(3);
    const args = boardRpcArgs(
      "u1",
      { ...defaultBoardFilters(), q: "***" },
      { ...fences, clearanceIneligible: true },
      0,
    );
    expect(args).toMatchObject({
      p_q: null,
      p_excluded_job_ids: many,
      p_clearance_ineligible: true,
    });
    expect(boardRpcArgs("u1", defaultBoardFilters(), EMPTY_FENCES, 0)).not.toHaveProperty(
      "p_clearance_ineligible",
    );
  });

  it("pick sets are asked in key order, so the same picks share one cache entry", () => {
    const a = pickSetRequest([
      { type: "state", state: "TX", label: "Texas" },
      { type: "place", placeId: 9, label: "Austin", radiusMi: 25 },
    ]);
    expect(a.key).toBe("place:9@25|state:TX");
    expect(a.locations[0]).toEqual({ type: "place", placeId: 9, radiusMi: 25 });
  });
});

describe("postingUrl", () => {
  it("the application link, else the source link, else none", () => {
    expect(
      postingUrl(row({}, { application_url: "https://a.test/1", source_url: "https://s.test/1" })),
    ).toBe("https://a.test/1");
    expect(postingUrl(row({}, { application_url: "  ", source_url: "https://s.test/1" }))).toBe(
      "https://s.test/1",
    );
    expect(postingUrl(row({}, {}))).toBeNull();
    expect(postingUrl(row({ jobs: null }))).toBeNull();
  });
});
