import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "../../host/testing/hostFake";
import { createSettingsStore } from "../../shell/settingsStore";
import { createApplyQueues } from "./applyQueue";
import { canonicalPostingUrl } from "./canonicalPostingUrl";
import type { CloudFallback } from "./queueRecords";

describe("canonicalPostingUrl", () => {
  it.each([
    ["HTTP://EXAMPLE.com/Role/?utm_source=x&B=2&a=1#frag", "https://example.com/role?b=2&a=1"],
    ["  https://example.com/  ", "https://example.com/"],
    ["https://example.com/?b=1", "https://example.com/?b=1"],
    ["https://example.com/jobs/?ref=x&gclid=1&Source=y", "https://example.com/jobs"],
    ["https://example.com/jobs?z=1&z=0&a=2", "https://example.com/jobs?a=2&z=1&z=0"],
    ["https://ats.rippling.com/en-GB/acme/jobs/1", "https://ats.rippling.com/acme/jobs/1"],
    ["https://ats.rippling.com/en", "https://ats.rippling.com/en"],
    [
      "https://acme.pinpointhq.com/fr/postings/9/applications/new/",
      "https://acme.pinpointhq.com/postings/9",
    ],
    ["https://acme.recruitee.com/o/role/c/new", "https://acme.recruitee.com/o/role"],
    ["https://example.com/o/role/c/new", "https://example.com/o/role/c/new"],
    ["  Not A URL ", "not a url"],
  ])("%s → %s", (link, canonical) => {
    expect(canonicalPostingUrl(link)).toBe(canonical);
  });
});

let host: FakeHost;
afterEach(() => host?.uninstall());

function queuesWith(settings: Record<string, unknown> = {}) {
  host = installFakeHost({ storeFiles: { "settings.json": settings } });
  return createApplyQueues(createSettingsStore());
}

const stored = (candidate = "c1") => host.savedSettings()[`apply_queue_v3:${candidate}`];
const fallback = (runId: string, reviewRequired: boolean, reason = "stopped"): CloudFallback => ({
  runId,
  batchId: "b1",
  endpoint: "https://cloud.test",
  reason,
  reviewRequired,
});

describe("the queue of one candidate", () => {
  it("adds each posting once however its link is written, and stores the whole queue", async () => {
    const queues = queuesWith();
    expect(
      await queues.addToQueue("c1", [
        { url: " https://example.com/jobs/1 " },
        { url: "https://EXAMPLE.com/jobs/1/?utm_source=x#top", jobId: "j1" },
        { url: "https://example.com/jobs/2", employerLimitOverride: false },
        { url: "   " },
      ]),
    ).toBe(2);
    expect(
      await queues.addToQueue("c1", [
        { url: "http://example.com/jobs/2", employerLimitOverride: true },
      ]),
    ).toBe(0);
    expect(stored()).toEqual({
      entries: [
        { url: "https://example.com/jobs/1", jobId: "j1" },
        { url: "https://example.com/jobs/2", employerLimitOverride: true },
      ],
      cloudReturns: [],
    });
    expect(await queues.getQueue("")).toEqual([]);
    expect(await queues.addToQueue("  ", [{ url: "https://x.test/1" }])).toBe(0);
  });

  it("reads stored values of any shape and keeps only well-formed entries", async () => {
    const queues = queuesWith({
      "apply_queue_v3:c1": {
        entries: [
          { url: "https://a.test/1", jobId: "", employerLimitOverride: "yes" },
          { url: " " },
          "https://bare.test/1",
          { url: "https://b.test/1", cloudFallback: { runId: "r", batchId: "b", endpoint: "e" } },
          { url: "https://c.test/1", cloudFallback: { runId: 1, batchId: "b", endpoint: "e" } },
        ],
        cloudReturns: ["e:r", 7],
      },
      "apply_queue_v3:c2": [{ url: "https://list.test/1" }],
      "apply_queue_v3:c3": "junk",
    });
    expect(await queues.getQueue("c1")).toEqual([
      { url: "https://a.test/1", candidateUserId: "c1" },
      {
        url: "https://b.test/1",
        candidateUserId: "c1",
        cloudFallback: {
          runId: "r",
          batchId: "b",
          endpoint: "e",
          reason: "Cloud application stopped",
          reviewRequired: true,
        },
      },
      { url: "https://c.test/1", candidateUserId: "c1" },
    ]);
    expect(await queues.getQueue("c2")).toEqual([
      { url: "https://list.test/1", candidateUserId: "c2" },
    ]);
    expect(await queues.getQueue("c3")).toEqual([]);
  });

  it("takes entries in order, skipping those awaiting review, and puts them back at the front", async () => {
    const queues = queuesWith({
      "apply_queue_v3:c1": {
        entries: [
          { url: "https://a.test/review", cloudFallback: fallback("r1", true) },
          { url: "https://a.test/1" },
          { url: "https://a.test/2" },
        ],
      },
    });
    const first = await queues.takeNext("c1");
    expect(first?.url).toBe("https://a.test/1");
    expect(await queues.takeNext("c1", (entry) => entry.url.endsWith("/9"))).toBeUndefined();
    await queues.putBack(first!);
    await queues.putBack({ url: "https://A.test/2/", candidateUserId: "c1", jobId: "j2" });
    expect((await queues.getQueue("c1")).map((entry) => [entry.url, entry.jobId])).toEqual([
      ["https://a.test/1", undefined],
      ["https://a.test/review", undefined],
      ["https://a.test/2", "j2"],
    ]);
  });

  it("removes by the exact link only", async () => {
    const queues = queuesWith({ "apply_queue_v3:c1": [{ url: "https://A.test/Role" }] });
    await queues.removeFromQueue("c1", canonicalPostingUrl("https://A.test/Role"));
    expect(await queues.getQueue("c1")).toHaveLength(1);
    await queues.removeFromQueue("c1", "https://A.test/Role");
    expect(await queues.getQueue("c1")).toEqual([]);
  });

  it("works in memory when the store cannot be read, and ignores failed ordinary writes", async () => {
    host = installFakeHost({ failures: { "plugin:store|load": "store unavailable" } });
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const queues = createApplyQueues(createSettingsStore());
    expect(await queues.addToQueue("c1", [{ url: "https://a.test/1" }])).toBe(1);
    expect(await queues.getQueue("c1")).toHaveLength(1);
    expect(warn).toHaveBeenCalledWith(
      "[queue] store unavailable; this queue is in-memory for this session",
      expect.anything(),
    );
    warn.mockRestore();
  });

  it("restores the queue when a strict removal cannot be written, and later operations go on", async () => {
    const queues = queuesWith({
      "apply_queue_v3:c1": [{ url: "https://a.test/1" }, { url: "https://a.test/2" }],
    });
    await queues.getQueue("c1");
    const seen: string[][] = [];
    queues.subscribe("c1", (entries) => seen.push(entries.map((entry) => entry.url)));
    host.handle("plugin:store|save", () => {
      throw "disk full";
    });
    await expect(queues.removeUrls("c1", ["https://a.test/1"])).rejects.toBe("disk full");
    // Screens never hear of the list that was not saved.
    expect(seen).toEqual([]);
    expect(await queues.getQueue("c1")).toHaveLength(2);
    expect(await queues.addToQueue("c1", [{ url: "https://a.test/3" }])).toBe(1);
    expect(seen).toEqual([["https://a.test/1", "https://a.test/2", "https://a.test/3"]]);
  });

  it("runs one candidate's changes in call order and tells subscribers", async () => {
    const queues = queuesWith();
    const seen: string[][] = [];
    queues.subscribe("c1", (entries) => seen.push(entries.map((entry) => entry.url)));
    const taken = queues.takeNext("c1");
    void queues.addToQueue("c1", [{ url: "https://a.test/1" }]);
    expect(await taken).toBeUndefined();
    await queues.clearQueue("c1");
    expect(seen).toEqual([["https://a.test/1"], []]);
  });
});

describe("returnFromCloud", () => {
  it("adds a returned job once, holds it for review and re-marks it when it comes back ready", async () => {
    const queues = queuesWith();
    const item = { url: "https://a.test/1", jobId: "j1", cloudFallback: fallback("r1", true) };
    expect(await queues.returnFromCloud("c1", [item], [])).toBe(1);
    expect(await queues.returnFromCloud("c1", [item], [])).toBe(0);
    expect(await queues.takeNext("c1")).toBeUndefined();

    const ready = { ...item, cloudFallback: fallback("r1", false, "retry it") };
    expect(await queues.returnFromCloud("c1", [ready], [])).toBe(0);
    expect(stored()).toMatchObject({
      entries: [
        { url: "https://a.test/1", cloudFallback: { reviewRequired: false, reason: "retry it" } },
      ],
      cloudReturns: ["https://cloud.test:r1"],
    });
    expect((await queues.takeNext("c1"))?.url).toBe("https://a.test/1");
  });

  it("drops returned entries the cloud later submitted, merges into queued links, and restores on a failed write", async () => {
    const queues = queuesWith({
      "apply_queue_v3:c1": [
        { url: "https://a.test/sent", cloudFallback: fallback("r0", false) },
        { url: "https://a.test/queued" },
      ],
    });
    expect(
      await queues.returnFromCloud(
        "c1",
        [{ url: "https://A.test/queued/", jobId: "jq", cloudFallback: fallback("r2", false) }],
        ["https://a.test/sent/"],
      ),
    ).toBe(1);
    expect(await queues.getQueue("c1")).toEqual([
      {
        url: "https://a.test/queued",
        candidateUserId: "c1",
        jobId: "jq",
        cloudFallback: fallback("r2", false),
      },
    ]);

    host.handle("plugin:store|save", () => {
      throw "disk full";
    });
    await expect(
      queues.returnFromCloud(
        "c1",
        [{ url: "https://a.test/new", cloudFallback: fallback("r3", true) }],
        [],
      ),
    ).rejects.toBe("disk full");
    expect(await queues.getQueue("c1")).toHaveLength(1);
    host.handle("plugin:store|save", () => null);
    expect(
      await queues.returnFromCloud(
        "c1",
        [{ url: "https://a.test/new", cloudFallback: fallback("r3", true) }],
        [],
      ),
    ).toBe(1);
  });
});

describe("legacy shared queues", () => {
  it("clears them once before the first load and tells the count once", async () => {
    const queues = queuesWith({
      apply_queue_v2: ["https://a.test/1", { url: "https://A.test/1/" }, { url: " " }],
      apply_queue: [{ url: "https://a.test/2" }],
    });
    expect(await queues.getQueue("c1")).toEqual([]);
    expect(host.savedSettings()).toMatchObject({ apply_queue_v2: [], apply_queue: [] });
    expect(await queues.takeLegacyQueueCount()).toBe(2);
    expect(await queues.takeLegacyQueueCount()).toBeUndefined();
  });

  it("leaves keys holding only empty lists alone and tells nothing", async () => {
    const queues = queuesWith({ apply_queue_v2: [], apply_queue: "x" });
    expect(await queues.takeLegacyQueueCount()).toBeUndefined();
    expect(host.savedSettings()).toEqual({ apply_queue_v2: [], apply_queue: "x" });
  });
});
