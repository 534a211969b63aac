import { describe, expect, it } from "vitest";
import { buildCrashRow, buildRunRow } from "./buildRunRow";
import { runRowId } from "./runRow";

const RUN = "7d9f6c1e-2b3a-4c5d-8e9f-0a1b2c3d4e5f";
const CANDIDATE = "11111111-2222-4333-8444-555555555555";
const JOB = "aaaaaaaa-bbbb-4ccc-9ddd-eeeeeeeeeeee";
const args = {
  client_run_id: RUN,
  url: "https://boards.greenhouse.io/acme/jobs/1",
  run_dir: "/data/runs/apply_2026-01-02T03-04-05-678Z_7d9f6c1e",
  dry_run: false,
  profile_user_id: CANDIDATE,
};
const NOW = Date.parse("2026-03-05T12:00:00.000Z");

describe("run row", () => {
  it("keeps the table's key order, with the failure class and a redacted reason", () => {
    const row = buildRunRow({
      args,
      result: {
        result_code: "FAILED",
        reason: "Could not finish: contact jordan@example.com, see https://x.test/a?token=1",
        url: "",
        model_used: "gpt-x",
        cost_usd: 0.1234,
        tool_call_count: 31,
        duration_ms: 90_000,
      },
      operatorUserId: "99999999-2222-4333-8444-555555555555",
      extras: {
        documents: {
          resumeDocumentId: "0f8e7d6c-5b4a-4392-8180-7f6e5d4c3b2a",
          partnerApplicationId: "p-1",
        },
        projects: {
          ids: ["p1", "p2"],
          names: ["Transit", ""],
          scores: [0.8, Number.NaN],
          reasons: [["fits"], []],
        },
      },
      jobId: ` ${JOB} `,
      projectUrls: new Map([["p1", "https://github.com/x/transit"]]),
      now: NOW,
    });
    expect(Object.keys(row)).toEqual([
      "user_id",
      "run_id",
      "outcome",
      "result_code",
      "job_url",
      "model",
      "cost_usd",
      "tool_count",
      "duration_ms",
      "dry_run",
      "failure_stage",
      "failure_code",
      "failure_reason",
      "started_at",
      "operated_by_user_id",
      "resume_document_id",
      "partner_application_id",
      "resume_project_ids",
      "resume_projects",
      "job_id",
    ]);
    expect(row).toMatchObject({
      user_id: CANDIDATE,
      run_id: RUN,
      outcome: "failed_form",
      job_url: args.url,
      failure_stage: "form",
      failure_code: "form_incomplete",
      failure_reason: "Could not finish: contact [REDACTED], see https://x.test/a",
      started_at: "2026-03-05T11:58:30.000Z",
      job_id: JOB,
      resume_projects: [
        {
          id: "p1",
          name: "Transit",
          url: "https://github.com/x/transit",
          score: 0.8,
          reasons: ["fits"],
        },
        { id: "p2", name: "p2", url: null, score: 0, reasons: [] },
      ],
    });
  });

  it("leaves out document ids that are not UUIDs, which the uuid columns would refuse", () => {
    const row = buildRunRow({
      args,
      result: { result_code: "APPLIED" },
      extras: { documents: { resumeDocumentId: "resume-17", coverLetterDocumentId: JOB } },
      now: NOW,
    });
    expect(row).not.toHaveProperty("resume_document_id");
    expect(row.cover_letter_document_id).toBe(JOB);
  });

  it.each([
    ["fractions round", 12.6, 1500.4, 13, 1500],
    ["text and non-finite values become 0", "12", Number.POSITIVE_INFINITY, 0, 0],
    ["absent values become 0", undefined, null, 0, 0],
  ])("integer columns: %s", (_name, tools, duration, toolCount, durationMs) => {
    const row = buildRunRow({
      args,
      result: { result_code: "APPLIED", tool_call_count: tools, duration_ms: duration },
      now: NOW,
    });
    expect([row.tool_count, row.duration_ms]).toEqual([toolCount, durationMs]);
    expect(Number.isInteger(row.tool_count) && Number.isInteger(row.duration_ms)).toBe(true);
  });

  it("a successful run has no failure keys, no operator when it is the candidate, and stores the front-end-only outcome in its stored form", () => {
    const applied = buildRunRow({
      args,
      result: { result_code: "APPLIED", reason: "ok", submission_confirmed: true },
      operatorUserId: CANDIDATE,
      jobId: "not-a-uuid",
      now: NOW,
    });
    expect(applied).not.toHaveProperty("failure_stage");
    expect(applied).not.toHaveProperty("failure_reason");
    expect(applied).not.toHaveProperty("operated_by_user_id");
    expect(applied).not.toHaveProperty("job_id");
    expect(applied.model).toBeNull();
    const unconfirmed = buildRunRow({
      args,
      result: { result_code: "FAILED", reason: "submitted-unconfirmed: no thank-you page" },
      now: NOW,
    });
    expect([unconfirmed.outcome, unconfirmed.failure_code]).toEqual([
      "failed_form",
      "submission_unconfirmed",
    ]);
  });

  it("a crash row carries only its fixed keys", () => {
    expect(buildCrashRow({ args: { ...args, dry_run: true }, jobId: JOB, now: NOW })).toEqual({
      user_id: CANDIDATE,
      run_id: RUN,
      outcome: "crashed",
      result_code: "CRASHED",
      job_url: args.url,
      model: null,
      cost_usd: 0,
      tool_count: 0,
      duration_ms: 0,
      dry_run: true,
      started_at: "2026-03-05T12:00:00.000Z",
      job_id: JOB,
    });
  });

  it.each([
    ["the client run id when it is a UUID", args, undefined, RUN],
    [
      "the result's folder name otherwise",
      { ...args, client_run_id: "old" },
      { run_dir: "C:\\data\\runs\\apply_x\\" },
      "apply_x",
    ],
    [
      "the arguments' folder name",
      { ...args, client_run_id: "old" },
      {},
      "apply_2026-01-02T03-04-05-678Z_7d9f6c1e",
    ],
    ["legacy-run without either", { client_run_id: "old" }, { run_dir: "//" }, "legacy-run"],
  ])("run id: %s", (_name, a, result, expected) => {
    expect(runRowId(a, result)).toBe(expected);
  });
});
