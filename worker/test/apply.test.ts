import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, it } from "node:test";
import { Harness, type Frame } from "./helpers/harness";
import { assertWellFormedPdf } from "./helpers/pdf-check";
import { applyParams } from "./helpers/run-dirs";

interface Result {
  result_code: string;
  reason: string;
  halted_by?: string;
  retry_after_ms?: number;
  submission_confirmed: boolean;
  cost_usd: number;
  tool_call_count: number;
  client_run_id: string;
  run_dir: string;
  url: string;
  duration_ms: number;
  process_health: Record<string, number>;
  duplicate?: { channel: string; checked: string[] };
}

async function runApply(url: string, extra: Record<string, unknown> = {}) {
  const worker = new Harness();
  const params = applyParams(url, extra);
  const reply = await worker.call("apply", params);
  const events = worker.events(params.client_run_id);
  return { worker, params, reply, result: reply.result as Result, events, names: events.map((e) => e.event) };
}

const data = (events: Frame[], name: string) => events.find((e) => e.event === name)?.data as Record<string, unknown>;

describe("apply", () => {
  it("plays a successful run through documents and browser, ending in run_completed with the reply", async () => {
    const { params, reply, result, events, names } = await runApply("https://boards.greenhouse.io/acme/jobs/123");
    assert.equal(reply.kind, "response");

    const turns = events.filter((e) => e.event === "agent_turn");
    assert.deepEqual(names, [
      "profile_loaded",
      "dedup_checked",
      "application_artifacts_started",
      "resume_variant_selected",
      "resume_tailored",
      "projects_selected",
      "cover_letter_tailored",
      "application_artifacts_ready",
      "run_started",
      ...turns.map(() => "agent_turn"),
      "run_completed",
    ]);
    assert.ok(turns.length >= 3);

    assert.equal(result.result_code, "APPLIED");
    assert.equal(result.submission_confirmed, true);
    assert.equal(result.client_run_id, params.client_run_id);
    assert.equal(result.run_dir, params.run_dir);
    assert.equal(result.url, params.url);
    const toolTurns = turns.filter((t) => (t.data as { event: string }).event === "tool");
    assert.equal(result.tool_call_count, toolTurns.length);
    assert.equal(result.cost_usd, (turns.at(-1)!.data as { cost_usd: number }).cost_usd);
    assert.ok(result.cost_usd > 0);
    assert.equal(typeof result.process_health.heap_used_mb, "number");
    assert.deepEqual(data(events, "run_completed"), reply.result);

    const started = data(events, "run_started");
    assert.equal(started.run_dir, params.run_dir);
    assert.equal(typeof (started.process_health as { rss_mb: number }).rss_mb, "number");
    const ready = data(events, "application_artifacts_ready");
    assert.equal(ready.resume_path, join(params.run_dir as string, "resume-tailoring/tailored-resume.pdf"));
    assert.equal(ready.cover_letter_path, join(params.run_dir as string, "cover-letter-tailoring/cover-letter.pdf"));
    // Coverage is a percentage like the minimum the page sends, not a fraction.
    assert.ok((ready.coverage as number) > 1 && (ready.coverage as number) <= 100);
    assert.equal(data(events, "resume_tailored").coverage, ready.coverage);
  });

  it("leaves result.json, the job description and both PDFs in the run folder", async () => {
    const { params, result } = await runApply("https://boards.greenhouse.io/acme/jobs/123");
    const dir = params.run_dir as string;
    assert.deepEqual(JSON.parse(readFileSync(join(dir, "result.json"), "utf8")), result);

    const job = JSON.parse(readFileSync(join(dir, "resume-tailoring/job-description.json"), "utf8"));
    assert.equal(job.company, "Acme");
    assert.equal(typeof job.title, "string");
    assert.equal(typeof job.location, "string");

    for (const pdf of ["resume-tailoring/tailored-resume.pdf", "cover-letter-tailoring/cover-letter.pdf"]) {
      assertWellFormedPdf(readFileSync(join(dir, pdf)));
    }
  });

  const outcomes: Array<{
    word: string;
    extra?: Record<string, unknown>;
    code: string;
    reason: RegExp;
    documents: boolean;
  }> = [
    { word: "fail", code: "FAILED", reason: /^form incomplete:/, documents: true },
    { word: "defer", code: "DEFERRED", reason: /^posting-in-progress:/, documents: false },
    { word: "defer", extra: { accepts_deferred: false }, code: "FAILED", reason: /^posting-in-progress:/, documents: false },
    { word: "captcha", code: "CAPTCHA", reason: /captcha/, documents: true },
    { word: "login", code: "LOGIN_ISSUE", reason: /^login required/, documents: true },
    { word: "expired", code: "EXPIRED", reason: /410/, documents: false },
    { word: "duplicate", code: "SKIPPED_DUPLICATE", reason: /already applied/, documents: false },
    { word: "unsupported", code: "UNSUPPORTED_ATS", reason: /not one the agent/, documents: false },
    { word: "limit", code: "FAILED", reason: /^employer-limit: Acme refused .*blocked until \d{4}-\d\d-\d\d$/, documents: true },
    { word: "limit", extra: { employer_limit_override: true }, code: "APPLIED", reason: /confirmed/, documents: true },
    { word: "unconfirmed", code: "FAILED", reason: /^submitted-unconfirmed:/, documents: true },
    { word: "apply", extra: { dry_run: true }, code: "DRY_RUN_OK", reason: /^dry run:/, documents: true },
  ];
  for (const { word, extra, code, reason, documents } of outcomes) {
    it(`answers ${code} for a link with "${word}"${extra ? ` and ${JSON.stringify(extra)}` : ""}`, async () => {
      const { result, names, params } = await runApply(`https://careers.acme.com/jobs/${word}/42`, extra);
      assert.equal(result.result_code, code);
      assert.match(result.reason, reason);
      assert.equal(result.submission_confirmed, code === "APPLIED");
      assert.equal(names.at(-1), "run_completed");
      assert.equal(names.includes("run_started"), documents, "only runs that reach the browser start one");
      const dir = params.run_dir as string;
      assert.ok(existsSync(join(dir, "result.json")));
      assert.equal(existsSync(join(dir, "resume-tailoring/tailored-resume.pdf")), documents);
      if (code === "DEFERRED") assert.equal(result.retry_after_ms, 60_000);
      if (code === "SKIPPED_DUPLICATE") assert.equal(result.duplicate?.channel, "pelbrook");
    });
  }

  it("stops a hanging run on cancel: run_cancelled, then run_completed, and a cancelled answer", async () => {
    const worker = new Harness();
    const params = applyParams("https://jobs.example.com/acme/hang/1");
    const id = worker.send("apply", params);
    const isToolTurn = (e: Frame) => e.event === "agent_turn" && (e.data as { event: string }).event === "tool";
    await worker.waitFor(() => worker.events(params.client_run_id).some(isToolTurn));

    const cancel = await worker.call("cancel", { client_run_id: params.client_run_id });
    assert.deepEqual(cancel.result, { cancelled: true });
    const reply = await worker.reply(id);
    const result = reply.result as Result;
    assert.equal(result.result_code, "FAILED");
    assert.equal(result.halted_by, "cancelled");
    assert.equal(result.submission_confirmed, false);
    assert.ok(result.tool_call_count > 0, "counts the turns made before the cancel");
    assert.deepEqual(worker.events(params.client_run_id).slice(-2).map((e) => e.event), ["run_cancelled", "run_completed"]);
    assert.deepEqual(JSON.parse(readFileSync(join(params.run_dir as string, "result.json"), "utf8")), result);

    // The run is gone: a second cancel finds nothing, and its id may be used again.
    assert.deepEqual((await worker.call("cancel", { client_run_id: params.client_run_id })).result, { cancelled: false });
  });

  it("ends the process with a fatal stderr line in the middle of a crash run, never answering", async () => {
    const worker = new Harness();
    const params = applyParams("https://jobs.example.com/crash");
    const id = worker.send("apply", params);
    await worker.waitFor(() => worker.exits.length > 0);
    assert.deepEqual(worker.exits, [134]);
    assert.match(worker.logs.at(-1)!, /^FATAL ERROR: .*heap out of memory\n$/);
    assert.ok(worker.events(params.client_run_id).some((e) => e.event === "run_started"));
    assert.equal(worker.frames.some((f) => f.kind !== "event" && f.id === id), false);
  });

  it("skips the cover letter when the page turns it off", async () => {
    const { names, params, events } = await runApply("https://jobs.example.com/acme/1", {
      generators: { generate_cover_letter: false },
    });
    assert.ok(names.includes("cover_letter_skipped"));
    assert.ok(!names.includes("cover_letter_tailored"));
    assert.equal(data(events, "application_artifacts_ready").cover_letter_path, null);
    assert.ok(!existsSync(join(params.run_dir as string, "cover-letter-tailoring/cover-letter.pdf")));
  });

  it("reports partner log writes for submitted runs and skips them otherwise", async () => {
    const tovren = { url: "https://partner.example", anon_key: "k", access_token: "t", client_id: "c", team_member_id: "m" };
    const staffing = { ...tovren, connector: "bullhorn", label: "Bullhorn", partner_company_id: "p" };
    const cases = [
      { path: "acme/1", extra: { tovren_log: tovren }, event: "tovren_logged", checked: ["pelbrook", "tovren"] },
      { path: "acme/1", extra: { staffing_log: staffing }, event: "connector_logged", checked: ["pelbrook"] },
      { path: "acme/fail", extra: { staffing_log: staffing }, event: "connector_skipped", checked: ["pelbrook"] },
    ];
    for (const { path, extra, event, checked } of cases) {
      const { events } = await runApply(`https://jobs.example.com/${path}`, extra);
      assert.deepEqual(data(events, "dedup_checked").checked, checked);
      const logged = data(events, event);
      assert.ok(logged, `${event} for ${path}`);
      if (event === "tovren_logged") assert.deepEqual(Object.keys(logged).sort(), ["ok", "row_id"]);
      if (event === "connector_logged") assert.equal(logged.connector, "bullhorn");
      if (event === "connector_logged") assert.equal(typeof logged.row_id, "string");
      if (event === "connector_skipped") assert.equal(logged.reason, "run_not_submitted");
    }
  });

  it("refuses params it cannot run with an error naming the problem", async () => {
    const worker = new Harness();
    const good = applyParams("https://jobs.example.com/acme/1");
    const cases: Array<[unknown, RegExp]> = [
      [null, /params must be an object/],
      [{ ...good, client_run_id: "" }, /client_run_id/],
      [{ ...good, url: "ftp://jobs.example.com/1" }, /http or https/],
      [{ ...good, url: "not a link" }, /http or https/],
      [{ ...good, run_dir: "relative/dir" }, /absolute path/],
      [{ ...good, run_dir: undefined }, /run_dir/],
    ];
    for (const [params, message] of cases) {
      const frame = await worker.call("apply", params);
      assert.equal(frame.kind, "error", JSON.stringify(params));
      assert.match(frame.error!.message, message);
    }
  });

  it("refuses a second apply under the id of a run still in progress", async () => {
    const worker = new Harness();
    const params = applyParams("https://jobs.example.com/hang");
    const first = worker.send("apply", params);
    const second = await worker.call("apply", params);
    assert.match(second.error!.message, /already in progress/);
    await worker.call("cancel", { client_run_id: params.client_run_id });
    assert.equal((await worker.reply(first)).kind, "response");
  });

  it("runs several applies at once, each answered under its request id with its own events", async () => {
    const worker = new Harness({ stepDelayMs: 2 });
    const runs = ["acme/1", "globex/fail", "initech/defer"].map((path) => {
      const params = applyParams(`https://jobs.example.com/${path}`);
      return { params, id: worker.send("apply", params) };
    });
    const replies = await Promise.all(runs.map((run) => worker.reply(run.id)));
    assert.deepEqual(
      replies.map((r) => (r.result as Result).result_code),
      ["APPLIED", "FAILED", "DEFERRED"],
    );
    for (const [index, run] of runs.entries()) {
      assert.equal((replies[index]!.result as Result).client_run_id, run.params.client_run_id);
      assert.equal(worker.events(run.params.client_run_id).at(-1)!.event, "run_completed");
    }
  });

  it("reaches the reasons the page acts on, the resume sources, the budget warning and stored documents", async () => {
    const cases: Array<[string, RegExp | string, string[]]> = [
      ["https://x.test/jobs/incomplete", /^profile-incomplete:/, []],
      ["https://x.test/jobs/screening", /^screening-not-provided:/, ["resume_tailored"]],
      ["https://x.test/jobs/rejected", /^operator-session-rejected:/, []],
      ["https://x.test/jobs/budget", /^spend cap hit/, ["budget_warning"]],
      ["https://x.test/jobs/uploaded", "APPLIED", ["uploaded_resume_selected", "documents.persisted"]],
      ["https://x.test/jobs/docx", "APPLIED", ["uploaded_resume_not_pdf", "resume_tailored"]],
    ];
    for (const [url, expected, mustSend] of cases) {
      const { result, names } = await runApply(url, { profile_user_id: "cand-1" });
      if (typeof expected === "string") assert.equal(result.result_code, expected, url);
      else assert.match(result.reason, expected, url);
      for (const name of mustSend) assert.ok(names.includes(name), `${url} sends ${name}: ${names.join(", ")}`);
    }
  });

  it("defers a busy posting once, then applies to it", async () => {
    const worker = new Harness();
    const url = "https://x.test/jobs/busy/7";
    const first = await worker.call("apply", applyParams(url, { accepts_deferred: true }));
    const second = await worker.call("apply", applyParams(url, { accepts_deferred: true }));
    assert.equal((first.result as Result).result_code, "DEFERRED");
    assert.equal((first.result as Result).retry_after_ms, 60_000);
    assert.equal((second.result as Result).result_code, "APPLIED");
  });
});
