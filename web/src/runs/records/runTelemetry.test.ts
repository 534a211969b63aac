import { beforeEach, describe, expect, it, vi } from "vitest";
import { createRunTelemetry, finishPayload } from "./runTelemetry";
import { telemetryEventFor } from "./telemetryEvents";
import type { NewTelemetryCommand, TelemetryOutbox } from "./telemetryOutbox";

const args = {
  client_run_id: "7d9f6c1e-2b3a-4c5d-8e9f-0a1b2c3d4e5f",
  profile_user_id: "11111111-2222-4333-8444-555555555555",
  url: "https://user:pw@www.Boards.Greenhouse.io/acme/jobs/1/?gh_src=x#apply",
  dry_run: true,
  run_dir: "/data/runs/apply_x",
};
const info = {
  appVersion: " 1.4.0 ",
  workerVersion: "2.3.1",
  platform: "linux" as const,
  arch: "x86_64" as const,
  releaseChannel: "stable" as const,
};
const worker = (event: string, data: unknown = {}) => ({
  request_id: args.client_run_id,
  event,
  data,
});

let queued: NewTelemetryCommand[];
const outbox: TelemetryOutbox = {
  enqueue: async (command) => void queued.push(command),
  flush: async () => {},
};
beforeEach(() => {
  queued = [];
});
const recorder = () =>
  createRunTelemetry({ outbox, runtimeInfo: async () => info, now: () => Date.UTC(2026, 0, 2) });

describe("run telemetry", () => {
  it("reports the start with trimmed runtime facts and the posting without credentials or query", async () => {
    await recorder().start(args);
    expect(queued).toEqual([
      {
        action: "start",
        client_run_id: args.client_run_id,
        candidate_user_id: args.profile_user_id,
        payload: {
          job_url: "https://www.boards.greenhouse.io/acme/jobs/1",
          job_host: "boards.greenhouse.io",
          app_version: "1.4.0",
          worker_version: "2.3.1",
          platform: "linux",
          arch: "x86_64",
          release_channel: "stable",
          telemetry_schema_version: 1,
          dry_run: true,
        },
      },
    ]);
  });

  it("leaves the posting out of the start for a link that is not http or https", async () => {
    await recorder().start({ ...args, url: "ftp://files.example.com/job" });
    expect(queued[0]?.payload).not.toHaveProperty("job_url");
    expect(queued[0]?.payload).not.toHaveProperty("job_host");
  });

  it("numbers only the events it reports, and starts again at 1 after finish", async () => {
    const telemetry = recorder();
    await telemetry.start(args);
    await telemetry.event(args, worker("agent_turn", { event: "assistant" }));
    await telemetry.event(
      args,
      worker("agent_turn", { event: "tool", name: "browser_navigate", ok: true, t: 12 }),
    );
    await telemetry.event(args, worker("uploaded_resume_not_pdf"));
    await telemetry.event(args, worker("tovren_logged", { ok: false, error_code: "rls" }));
    await telemetry.finish(args, { result_code: "APPLIED" });
    await telemetry.event(args, worker("run_cancelled"));
    const events = queued
      .filter((c) => c.action === "batch")
      .map((c) => (c.payload.events as Array<Record<string, unknown>>)[0]);
    expect(events.map((e) => [e?.sequence, e?.event_type, e?.stage, e?.severity])).toEqual([
      [1, "agent_tool", "browser", "info"],
      [2, "connector_logged", "submission", "warn"],
      [1, "run_cancelled", "terminal", "warn"],
    ]);
    expect(events[1]?.attributes).toEqual({ connector: "tovren", ok: false, error_code: "rls" });
  });

  it("reports nothing for a run whose ids are not UUIDs", async () => {
    const telemetry = recorder();
    const bad = { ...args, profile_user_id: "candidate-1" };
    await telemetry.start(bad);
    await telemetry.heartbeat(bad);
    await telemetry.finish(bad, { result_code: "APPLIED" });
    expect(queued).toEqual([]);
  });

  it("reports a crash as a failed finish made up from the error", async () => {
    await recorder().crash(args, new Error("bridge exited (code 1)"));
    expect(queued[0]).toMatchObject({
      action: "finish",
      payload: {
        status: "failed",
        outcome: "crashed",
        result_code: "FAILED",
        failure_stage: "worker",
        failure_code: "worker_process_exit",
        failure_reason: "bridge exited (code 1)",
        duration_ms: 0,
        model: "none",
      },
    });
  });

  it("never throws: a failed enqueue is logged", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const telemetry = createRunTelemetry({
      outbox: { enqueue: () => Promise.reject("store down"), flush: () => Promise.reject("x") },
      runtimeInfo: () => Promise.reject("no facts"),
    });
    await expect(telemetry.start(args)).resolves.toBeUndefined();
    await expect(telemetry.flush()).resolves.toBeUndefined();
    expect(errors.mock.calls.map((c) => c[0])).toEqual([
      "[telemetry] could not persist telemetry command",
      "[telemetry] outbox flush failed",
    ]);
    errors.mockRestore();
  });
});

describe("finish payload", () => {
  it.each([
    [
      { result_code: "APPLIED", submission_confirmed: true, submitted_incident: true, reason: "r" },
      "completed",
      "applied_with_incident",
      true,
    ],
    [{ result_code: "FAILED", halted_by: "cancelled" }, "cancelled", "cancelled", true],
    [{ result_code: "CAPTCHA" }, "failed", "parked_captcha", true],
    [{ result_code: "EXPIRED" }, "completed", "expired", true],
    [
      { result_code: "DRY_RUN_OK", duration_ms: 5, model_used: "  m  " },
      "completed",
      "dry_run",
      false,
    ],
  ])("%j is %s / %s", (result, status, outcome, withReason) => {
    const payload = finishPayload(result);
    expect([payload.status, payload.outcome]).toEqual([status, outcome]);
    expect("failure_reason" in payload).toBe(withReason);
  });
});

describe("worker events", () => {
  const map = (event: string, data: unknown) =>
    telemetryEventFor(1, { event, data }, Date.UTC(2026, 0, 2));

  it("run_completed: APPLIED is info without a reason; CAPTCHA is an error with class and redacted reason", () => {
    const applied = map("run_completed", {
      result_code: "APPLIED",
      reason: "done",
      duration_ms: 10,
      cost_usd: Number.NaN,
    });
    expect(applied).toMatchObject({
      severity: "info",
      attributes: { result_code: "APPLIED", duration_ms: 10 },
    });
    expect(applied?.attributes).not.toHaveProperty("reason");
    expect(applied?.attributes).not.toHaveProperty("cost_usd");
    const captcha = map("run_completed", {
      result_code: "CAPTCHA",
      reason: "captcha at https://a.test/x?s=1 for jo@example.com",
      process_health: { rss_mb: 300, heap_used_mb: "big" },
    });
    expect(captcha).toMatchObject({
      severity: "error",
      attributes: {
        failure_stage: "captcha",
        failure_code: "captcha_solve_failed",
        reason: "captcha at https://a.test/x for [REDACTED]",
        rss_mb: 300,
      },
    });
    expect(captcha?.attributes).not.toHaveProperty("heap_used_mb");
  });

  it.each([
    ["agent_turn", { event: "tool", name: "solve_captcha", ok: false }, "captcha", "warn"],
    ["agent_turn", { event: "tool", name: "click_submit", ok: true }, "submission", "info"],
    ["agent_turn", { event: "tool", name: "fill_field" }, "form", "info"],
    ["run_started", { url: "https://WWW.Example.com/x", headless: true }, "browser", "info"],
    ["connector_not_attached", { connector: "tovren", reason: "no-session" }, "submission", "warn"],
    [
      "connector_not_attached",
      { connector: "tovren", reason: "no-external-id" },
      "submission",
      "info",
    ],
  ])("%s %j: stage %s, severity %s", (event, data, stage, severity) => {
    expect(map(event, data)).toMatchObject({ stage, severity });
  });

  it("keeps attributes to their rules", () => {
    expect(
      map("run_started", { url: "https://WWW.Example.com/x", headless: "yes" })?.attributes,
    ).toEqual({
      host: "example.com",
    });
    expect(
      map("dedup_checked", { checked: ["a", 1, "b", "c", "d", "e", "f"] })?.attributes,
    ).toEqual({
      checked: ["a", "b", "c", "d", "e"],
    });
    expect(
      map("application_artifacts_ready", { resume_level: 5, cover_letter_path: "" })?.attributes,
    ).toEqual({
      has_cover_letter: false,
    });
    expect(map("resume_tailored", { model: " " + "m".repeat(150) })?.attributes.model).toHaveLength(
      100,
    );
    const long = "x".repeat(300);
    expect(map("dedup_checked", { checked: [` ${long}`, "  "] })?.attributes).toEqual({
      checked: ["x".repeat(100)],
    });
    expect(
      map("run_completed", { result_code: "FAILED", reason: `form incomplete: ${long}` })
        ?.attributes.reason,
    ).toHaveLength(100);
    expect(map("connector_skipped", { connector: "x", reason: "other" })?.attributes).toEqual({
      connector: "x",
    });
    expect(map("budget_warning", {})).toBeNull();
  });
});
