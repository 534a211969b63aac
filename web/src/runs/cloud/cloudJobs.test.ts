import { describe, expect, it, vi } from "vitest";
import {
  BATCH_IDENTITY,
  cloudReturnPlan,
  isActiveBatch,
  STOPPED_BEFORE_SENT,
  submittedInCloud,
} from "./cloudJobs";
import { returnCloudJobs } from "./returnCloudJobs";
import type { CloudBatch, CloudJob } from "./cloudTypes";

const OP = "op";
const CAND = "cand";
const ENDPOINT = "https://cloud.example.com/";
const canonical = (url: string) => url.toLowerCase().replace(/\/+$/, "");

const job = (
  id: string,
  url: string,
  status: string,
  result: CloudJob["result"] = null,
  reason = "",
): CloudJob => ({
  id,
  url,
  job_id: `job-${id}`,
  status,
  reason,
  result,
});
const batch = (id: string, jobs: CloudJob[], dry_run = false): CloudBatch => ({
  id,
  owner: OP,
  candidate_user_id: CAND,
  dry_run,
  created_at: "2026-01-01T00:00:00Z",
  jobs,
});

describe("submittedInCloud and isActiveBatch", () => {
  it.each([
    [{ submission_confirmed: true, dry_run: true }, true, true],
    [null, false, false],
    [{ result_code: "APPLIED" }, true, false],
    [{ result_code: "APPLIED", dry_run: true }, false, false],
    [{ result_code: "APPLIED" }, false, true],
    [{ submission_outcome: "applied" }, false, true],
    [{ result_code: "FAILED" }, false, false],
  ])("result %j in a dry run %s: %s", (result, dryRun, expected) => {
    expect(submittedInCloud(job("1", "u", "finished", result), dryRun)).toBe(expected);
  });

  it("a batch is active while a job is queued, running or waiting for sign-in", () => {
    expect(
      isActiveBatch(batch("b", [job("1", "u", "finished"), job("2", "v", "needs_auth")])),
    ).toBe(true);
    expect(isActiveBatch(batch("b", [job("1", "u", "finished"), job("2", "v", "cancelled")]))).toBe(
      false,
    );
  });
});

describe("returning stopped cloud jobs", () => {
  it("returns a failed job of a real batch once, with its fallback, and keeps the rest", () => {
    const batches = [
      batch("b1", [
        job(
          "failed",
          "https://x.example/Failed/",
          "finished",
          { result_code: "FAILED" },
          "form incomplete",
        ),
        job("cancelled", "https://x.example/cancelled", "cancelled"),
        job("applied", "https://x.example/applied", "finished", { result_code: "APPLIED" }),
        job("dup", "https://x.example/dup", "finished", { result_code: "SKIPPED_DUPLICATE" }),
        job("gone", "https://x.example/gone", "finished", { result_code: "EXPIRED" }),
        job("unconf", "https://x.example/unconf", "finished", {
          result_code: "FAILED",
          reason: "  Submitted-Unconfirmed: no page",
        }),
        // Stopped without a result, its own reason saying it may have submitted.
        job(
          "unconf-job",
          "https://x.example/unconf-job",
          "cancelled",
          null,
          "submitted-unconfirmed: lost",
        ),
        job("busy", "https://x.example/busy", "running"),
        job("also-running", "https://x.example/elsewhere", "needs_review"),
      ]),
      batch("b2", [job("other", "https://x.example/ELSEWHERE", "queued")]),
      batch(
        "dry",
        [job("practice", "https://x.example/practice", "finished", { result_code: "FAILED" })],
        true,
      ),
    ];
    const plan = cloudReturnPlan(ENDPOINT, batches, canonical);
    expect(plan.returned).toEqual([
      {
        url: "https://x.example/Failed/",
        jobId: "job-failed",
        cloudFallback: {
          runId: "failed",
          batchId: "b1",
          endpoint: "https://cloud.example.com",
          reason: "form incomplete",
          reviewRequired: false,
        },
      },
      {
        url: "https://x.example/cancelled",
        jobId: "job-cancelled",
        cloudFallback: {
          runId: "cancelled",
          batchId: "b1",
          endpoint: "https://cloud.example.com",
          reason: STOPPED_BEFORE_SENT,
          reviewRequired: false,
        },
      },
    ]);
    expect(plan.submittedUrls).toEqual(["https://x.example/applied", "https://x.example/dup"]);
  });

  it("a link submitted in a dry run is kept, not returned", () => {
    const plan = cloudReturnPlan(
      ENDPOINT,
      [
        batch("real", [job("a", "https://x.example/a", "cancelled")]),
        batch(
          "dry",
          [job("b", "https://x.example/a", "finished", { submission_confirmed: true })],
          true,
        ),
      ],
      canonical,
    );
    expect(plan).toEqual({ returned: [], submittedUrls: [] });
  });

  it("checks the batches' identity and hands the plan to the queue only when there is something", async () => {
    const queue = { canonicalPostingUrl: canonical, returnFromCloud: vi.fn(async () => 1) };
    const failed = [
      batch("b", [job("f", "https://x.example/f", "finished", { result_code: "FAILED" })]),
    ];
    await expect(returnCloudJobs(OP, CAND, ENDPOINT, failed, queue)).resolves.toBe(1);
    expect(queue.returnFromCloud).toHaveBeenCalledWith(
      CAND,
      [expect.objectContaining({ url: "https://x.example/f" })],
      [],
    );
    queue.returnFromCloud.mockClear();
    await expect(
      returnCloudJobs(OP, CAND, ENDPOINT, [batch("b", [job("r", "u", "running")])], queue),
    ).resolves.toBe(0);
    expect(queue.returnFromCloud).not.toHaveBeenCalled();
    await expect(returnCloudJobs("someone-else", CAND, ENDPOINT, failed, queue)).rejects.toThrow(
      BATCH_IDENTITY,
    );
  });
});
