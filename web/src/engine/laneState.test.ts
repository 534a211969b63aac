import { describe, expect, it } from "vitest";
import { parseBridgeEvent } from "./bridgeEvents";
import type { CloudBatch, CloudJob } from "../runs/cloud/cloudTypes";
import { cloudJobLane, mergeCloudEvents } from "../runs/cloud/cloudJobLane";
import { foldLaneEvent, laneStatusFromResult } from "./laneFold";
import { laneOutcome } from "./laneOutcome";
import {
  alreadyAppliedText,
  checkedChannelsText,
  formatElapsed,
  laneConsoleText,
  laneStageStrip,
  laneStatusLine,
} from "./laneTexts";
import { newLane, type LaneState } from "./laneTypes";
import { POSTING_AUTHORIZATION_ENDED } from "./reasonMarkers";

const lane = () =>
  newLane({
    laneId: 0,
    url: "https://a.test/1",
    candidateId: "c1",
    startedAt: 0,
    clientRunId: "r1",
  });
const ev = (event: string, data: unknown = {}) => ({ request_id: "r1", event, data });
const fold = (events: ReturnType<typeof ev>[], start: LaneState = lane()) =>
  events.reduce((state, payload) => foldLaneEvent(state, payload, 1), start);

describe("foldLaneEvent", () => {
  it("keeps the last 200 events while tool count and cost include the dropped ones", () => {
    const turns = Array.from({ length: 201 }, (_, i) =>
      ev("agent_turn", { tool: "click", cost_usd: i / 100 }),
    );
    const state = fold(turns);
    expect(state.events).toHaveLength(200);
    expect(state.toolCount).toBe(201);
    expect(state.cost).toBe(2);
    expect(state.events[0]!.data).toEqual({ tool: "click", cost_usd: 0.01 });
  });

  it("follows a run from documents to the result", () => {
    const state = fold([
      ev("dedup_checked", { checked: ["pelbrook", 3, "tovren"] }),
      ev("application_artifacts_started"),
      ev("resume_tailored", { coverage: "high", model: "m1" }),
      ev("cover_letter_skipped", { on_demand: true }),
      ev("cover_letter_tailored", { words: 250, on_demand: true, path: "/runs/x/letter.pdf" }),
      ev("application_artifacts_ready", {
        resume_path: "/runs/x/resume.pdf",
        cover_letter_path: 7,
        coverage: 0.9,
      }),
      ev("documents.persisted", { resumeDocumentId: "d1" }),
      ev("documents.persisted", { coverLetterDocumentId: "d2" }),
      ev("run_started", { run_dir: "/runs/x" }),
      ev("tovren_logged", { ok: true, row_id: "row-9" }),
    ]);
    expect(state).toMatchObject({
      status: "browsing",
      runDir: "/runs/x",
      dedupChecked: ["pelbrook", "tovren"],
      docs: {
        generating: false,
        resumePdf: "/runs/x/resume.pdf",
        coverLetterPdf: null,
        coverage: 0.9,
        stages: { resumeCoverage: null, resumeModel: "m1", letterWords: 250 },
        persisted: {
          resumeDocumentId: "d1",
          coverLetterDocumentId: "d2",
          partnerApplicationId: "row-9",
        },
      },
    });
    expect(state.docs.stages).not.toHaveProperty("letterSkipped");
    expect(state.docs.stages).not.toHaveProperty("letterOnDemand");
  });

  it.each([
    [
      "a result, then run_cancelled",
      [ev("run_completed", { result_code: "APPLIED" }), ev("run_cancelled")],
      "done",
      undefined,
    ],
    ["run_cancelled alone", [ev("run_cancelled", { reason: "user" })], "cancelled", undefined],
    [
      "authorization ended",
      [ev("run_cancelled", { reason: POSTING_AUTHORIZATION_ENDED })],
      "failed",
      POSTING_AUTHORIZATION_ENDED,
    ],
  ])("%s", (_name, events, status, error) => {
    const state = fold(events);
    expect(state.status).toBe(status);
    expect(state.error).toBe(error);
  });

  it("survives payloads of any shape", () => {
    for (const payload of [
      null,
      7,
      { event: 3 },
      { event: "run_started", data: [1] },
      { event: "agent_turn", data: "x" },
    ]) {
      expect(foldLaneEvent(lane(), payload, 1).events).toHaveLength(1);
    }
  });
});

describe("parseBridgeEvent", () => {
  it.each([
    [
      ev("connector_logged", { connector: "acme", ok: true }),
      { kind: "connector_insert_failed", connector: "acme" },
    ],
    [
      ev("connector_logged", { ok: false, error_code: "rls" }),
      { kind: "connector_insert_failed", connector: "unknown", error_code: "rls" },
    ],
    [
      ev("connector_logged", { connector: "x", ok: false, error_code: "weird" }),
      { kind: "connector_insert_failed", connector: "x" },
    ],
    [
      ev("tovren_logged", { ok: true, row_id: "r" }),
      { kind: "connector_insert_ok", connector: "tovren", row_id: "r" },
    ],
    [ev("application_artifacts_ready", { cover_letter_path: "/x" }), { kind: "other" }],
    [ev("documents.persisted", { resumeDocumentId: 5 }), { kind: "other" }],
    [
      ev("projects_selected", {
        project_ids: ["a", "", "c"],
        names: ["A", "B", ""],
        scores: [1, 2, "x"],
        reasons: [["r", 1], [], "no"],
        urls: ["u", null, ""],
      }),
      {
        kind: "projects_selected",
        project_ids: ["a", "c"],
        names: ["A", "c"],
        scores: [1, 0],
        reasons: [["r"], []],
        skipped_reason: null,
        urls: ["u", null],
      },
    ],
  ])("%j", (payload, parsed) => {
    expect(parseBridgeEvent(payload)).toEqual(parsed);
  });
});

describe("status and outcome of a result", () => {
  it.each([
    [{ result_code: "FAILED", submission_confirmed: true }, "done"],
    [{ result_code: "FAILED", reason: "submitted-unconfirmed: x" }, "failed"],
    [{ result_code: "APPLIED", halted_by: "cancelled" }, "cancelled"],
    [{ result_code: "EXPIRED" }, "done"],
    [{ result_code: "DEFERRED" }, "failed"],
    [null, "failed"],
  ])("%j → %s", (result, status) => {
    expect(laneStatusFromResult(result)).toBe(status);
  });

  it("gives crashed and failed lanes an outcome without a result", () => {
    expect(laneOutcome({ ...lane(), status: "crashed", error: "bridge exited" })?.outcome).toBe(
      "crashed",
    );
    expect(laneOutcome({ ...lane(), status: "failed" })?.outcome).toBe("failed_form");
    expect(laneOutcome(lane())).toBeUndefined();
    expect(
      laneOutcome({
        ...lane(),
        status: "failed",
        result: { result_code: "FAILED", reason: "profile-incomplete: phone" },
      }),
    ).toMatchObject({ outcome: "failed_form", detail: { label: "Profile info needed" } });
  });
});

describe("lane texts", () => {
  it.each([
    ["dedup_checked", { checked: ["pelbrook"] }, false, "checked Pelbrook only"],
    ["dedup_checked", { checked: [] }, false, "nothing to check against"],
    ["agent_turn", { tool: "fill", ok: false }, false, "fill ✗"],
    ["agent_turn", { event: "assistant", cost_usd: 1 }, false, "agent turn"],
    ["agent_turn", { event: "assistant", cost_usd: 1 }, true, '{"event":"assistant","cost_usd":1}'],
    ["budget_warning", {}, false, "budget warning: wrapping up"],
    [
      "profile_loaded",
      { note: "spent ($1.50) and $2", usage: { tokens: 3 }, nested: { modelName: "x", ok: 1 } },
      false,
      '{"note":"spent and ","nested":{"ok":1}}',
    ],
  ])("console of %s %j (costs %s)", (name, data, costs, text) => {
    expect(laneConsoleText(name, data, costs)).toBe(text);
  });

  it("hides the spend cap unless costs are shown", () => {
    const done = {
      ...lane(),
      status: "failed" as const,
      result: { reason: "Spend cap hit ($2.00)" },
    };
    expect(laneStatusLine(done, false)).toBe("stopped at the run budget");
    expect(laneStatusLine(done, true)).toBe("Spend cap hit ($2.00)");
    expect(
      laneStatusLine({ ...lane(), status: "generating", docs: { generating: true } }, false),
    ).toBe("writing documents");
  });

  it("marks the first unfinished chip of a failed or cancelled lane", () => {
    const generating = fold([
      ev("application_artifacts_started"),
      ev("resume_tailored", { coverage: 0.9 }),
    ]);
    expect(laneStageStrip(generating).map((chip) => chip.state)).toEqual([
      "done",
      "done",
      "active",
      "pending",
      "pending",
    ]);
    expect(laneStageStrip({ ...generating, status: "failed" }).map((chip) => chip.state)).toEqual([
      "done",
      "done",
      "failed",
      "pending",
      "pending",
    ]);
    expect(laneStageStrip({ ...generating, status: "cancelled" })[2]!.state).toBe("skipped");
  });

  it("writes dates, channels and elapsed time", () => {
    expect(alreadyAppliedText({ channel: "pelbrook", at: "2026-01-05T23:30:00Z" })).toBe(
      "Already applied via Pelbrook on Jan 5, 2026",
    );
    expect(alreadyAppliedText({ channel: "tovren" })).toBe(
      "Already applied via tovren on an earlier date",
    );
    expect(checkedChannelsText(["pelbrook", "tovren"])).toBe("Checked Pelbrook + tovren");
    expect(formatElapsed(0, 61_900)).toBe("1:01");
    expect(formatElapsed(5_000, 0)).toBe("0:00");
  });
});

describe("cloud jobs as lanes", () => {
  const batch = (dry_run: boolean, jobs: CloudJob[] = []): CloudBatch => ({
    id: "b1",
    owner: "op",
    candidate_user_id: "c1",
    dry_run,
    created_at: "2026-01-01T00:00:00Z",
    jobs,
  });
  const job = (fields: Partial<CloudJob>): CloudJob => ({
    id: "j1",
    url: "https://a.test/1",
    status: "running",
    ...fields,
  });

  it("does not count an APPLIED result of a dry-run batch in review as submitted", () => {
    const reviewed = job({ status: "needs_review", result: { result_code: "APPLIED" } });
    expect(cloudJobLane(reviewed, batch(true))?.outcome).not.toBe("applied_with_incident");
    expect(cloudJobLane(reviewed, batch(false))).toMatchObject({
      outcome: "applied_with_incident",
      status: "done",
    });
  });

  it("shows running jobs without a result, blocked ones as not started, queued ones not at all", () => {
    const running = cloudJobLane(
      job({
        started_at: "2026-01-01T00:01:00Z",
        events: [
          {
            seq: 1,
            at: "2026-01-01T00:01:05Z",
            event: "run_completed",
            data: { result_code: "APPLIED" },
          },
        ],
      }),
      batch(false),
    );
    expect(running).toMatchObject({ status: "browsing", source: "cloud", laneId: -1, runDir: "" });
    expect(running?.result).toBeUndefined();
    expect(running?.events[0]!.ts).toBe(Date.parse("2026-01-01T00:01:05Z"));
    expect(cloudJobLane(job({ status: "blocked", reason: "no seat" }), batch(false))).toMatchObject(
      {
        outcome: "skipped_unassigned",
        status: "failed",
        outcomeDetail: { label: "Not started", blurb: "no seat" },
      },
    );
    expect(cloudJobLane(job({ status: "queued" }), batch(false))).toBeUndefined();
  });

  it("merges held and current events by seq and drops jobs no longer listed", () => {
    const held = {
      j1: [{ seq: 2, at: "b", event: "old", data: {} }],
      gone: [{ seq: 1, at: "a", event: "x", data: {} }],
    };
    const merged = mergeCloudEvents(held, [
      batch(false, [
        job({
          events: [
            { seq: 2, at: "b", event: "new", data: {} },
            { seq: 1, at: "a", event: "first", data: {} },
          ],
        }),
      ]),
    ]);
    expect(merged).toEqual({
      j1: [
        { seq: 1, at: "a", event: "first", data: {} },
        { seq: 2, at: "b", event: "new", data: {} },
      ],
    });
  });
});
