import { describe, expect, it, vi } from "vitest";
import type { LaneNotice } from "../../engine/laneRunnerTypes";
import { noticeToasts, type NoticeContext } from "./queueNotices";

const context = (over: Partial<NoticeContext> = {}): NoticeContext => ({
  candidateName: (id) => (id === "c1" ? "  Ann Lee " : undefined),
  readinessMessage: () => undefined,
  shown: new Set(),
  ...over,
});
const one = (notice: LaneNotice, ctx = context()) => noticeToasts(notice, ctx);

describe("notice toasts", () => {
  it.each<[string, LaneNotice, unknown]>([
    [
      "unsynced",
      { type: "unsynced", url: "https://a.test/1" },
      {
        tone: "warn",
        title: "Outcome not synced",
        body: "The run for https://a.test/1 finished but could not be recorded in Pelbrook. It is saved locally for a database-only retry; check your connection and sign-in.",
      },
    ],
    [
      "batch-finished",
      { type: "batch-finished" },
      { tone: "info", title: "Batch finished", body: "Recent work has the details." },
    ],
    [
      "bridge-crash with one run",
      { type: "bridge-crash", interrupted: 1 },
      {
        tone: "error",
        title: "The agent crashed",
        body: "1 run was interrupted; the URL is back in the queue.",
      },
    ],
    [
      "bridge-crash with three runs",
      { type: "bridge-crash", interrupted: 3 },
      expect.objectContaining({ body: "3 runs were interrupted; the URLs are back in the queue." }),
    ],
    [
      "a stop while the run may have submitted",
      {
        type: "stop",
        stop: "session-rejected-during-run",
        title: "Batch stopped",
        notRequeued: true,
      },
      {
        tone: "warn",
        title: "Batch stopped",
        body: "Pelbrook's server rejected your sign-in during this run, so nothing further was started. Sign out and back in, then start again. The candidate's inbox is fine. The last job may already be submitted, so it was not put back in the queue.",
      },
    ],
    [
      "a stop whose URL went back",
      { type: "stop", stop: "session-rejected-during-run", title: "Run stopped" },
      expect.objectContaining({
        body: "Pelbrook's server rejected your sign-in during this run, so nothing further was started and the URL is back in the queue. Sign out and back in, then start again. The candidate's inbox is fine.",
      }),
    ],
    [
      "a structural gap without a readiness message",
      { type: "stop", stop: "profile-missing-structural", title: "Batch stopped" },
      expect.objectContaining({
        title: "This candidate cannot apply yet",
        body: expect.stringMatching(/^This candidate is missing something every application needs/),
      }),
    ],
    [
      "a connector failure of the built-in partner",
      { type: "connector-failed", connector: "tovren", error_code: "rls" },
      expect.objectContaining({
        tone: "error",
        title: "Couldn't log to tovren: the write was refused by row-level security",
      }),
    ],
    [
      "a connector failure of another platform without a code",
      { type: "connector-failed", connector: "bullhorn", label: "Bullhorn" },
      expect.objectContaining({ title: "Couldn't log to Bullhorn: unknown error" }),
    ],
    [
      "a deferral",
      { type: "deferred", url: "u", reason: "posting-in-progress: x", parked: true },
      expect.objectContaining({ tone: "info", title: "Parked for this batch" }),
    ],
  ])("%s", (_name, notice, toast) => {
    expect(one(notice)).toEqual([toast]);
  });

  it("single-done says Done with the detail's label, then the connector skip", () => {
    expect(
      one({
        type: "single-done",
        result: { result_code: "FAILED", reason: "form incomplete" },
        skipReason: "no-session",
      }),
    ).toEqual([
      { tone: "success", title: "Done", body: "Form incomplete" },
      expect.objectContaining({ tone: "warn", title: "tovren not logged" }),
    ]);
    expect(one({ type: "single-done", result: { result_code: "APPLIED" } })).toEqual([
      { tone: "success", title: "Done", body: "Submitted" },
    ]);
  });

  it("shows an employer limit once per candidate and company, named from the operator's list", () => {
    const ctx = context();
    const notice: LaneNotice = {
      type: "employer-limit",
      candidateUserId: "c1",
      url: "https://a.test/1",
      reason: "employer-limit: Acme refused the application; blocked until 2026-03-01",
    };
    expect(noticeToasts(notice, ctx)).toEqual([
      {
        tone: "warn",
        title: "Ann Lee hit Acme's application limit",
        body: "Blocked until 1 Mar 2026. See Employer limits to apply anyway or lift the block.",
      },
    ]);
    expect(noticeToasts({ ...notice, url: "https://a.test/2" }, ctx)).toEqual([]);
    expect(noticeToasts({ ...notice, candidateUserId: "c2" }, ctx)).toHaveLength(1);
  });

  it("shows a staffing skip without a session once per connector, others once per candidate", () => {
    const ctx = context();
    const skip = (candidateUserId: string, reason: string): LaneNotice => ({
      type: "staffing-skip",
      candidateUserId,
      connector: "bullhorn",
      label: "Bullhorn",
      reason,
    });
    expect(noticeToasts(skip("c1", "no-session"), ctx)).toHaveLength(1);
    expect(noticeToasts(skip("c2", "no-session"), ctx)).toEqual([]);
    expect(noticeToasts(skip("c1", "no-external-id"), ctx)).toEqual([
      {
        tone: "warn",
        title: "Not logged to Bullhorn",
        body: "Ann Lee isn't linked to an Bullhorn client yet. Link them from the portal Team page. This run is recorded in Pelbrook only.",
      },
    ]);
    expect(noticeToasts(skip("c9", "no-external-id"), ctx)[0]?.body).toMatch(
      /^This candidate isn't/,
    );
  });

  it("logs an unknown stop kind and shows nothing", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    expect(one({ type: "stop", stop: "mystery" as never, title: "Batch stopped" })).toEqual([]);
    expect(warn).toHaveBeenCalledWith("[queue] unhandled batch stop:", "mystery");
    warn.mockRestore();
  });
});
