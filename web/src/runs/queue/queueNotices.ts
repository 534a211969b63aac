// How the queue page words the lane runner's notices as toasts. Pure apart from the set of
// notice keys already shown, which the page keeps for its life.

import type { ToastTone } from "../../shell/kit/Toast";
import { employerLimitCompany, employerLimitToast } from "../../engine/employerLimits";
import { deferralNotice } from "../../engine/failureClass";
import { connectorErrorText } from "../../engine/laneTexts";
import type { LaneNotice } from "../../engine/laneRunnerTypes";
import { failureDetail, outcomeLabel, deriveOutcome } from "../../engine/runOutcome";

export interface NoticeToast {
  tone: ToastTone;
  title: string;
  body?: string;
}

export interface NoticeContext {
  /** The candidate's name from the operator's list, when there is one. */
  candidateName(candidateUserId: string): string | undefined;
  /** The readiness message of the last profile check, when there was one. */
  readinessMessage(): string | undefined;
  /** Keys of notices shown once per page; the function adds to it. */
  shown: Set<string>;
}

const NOT_PUT_BACK = "The last job may already be submitted, so it was not put back in the queue.";
const MISSING_SOMETHING =
  "This candidate is missing something every application needs, so nothing was sent. Fill it in on the Profile screen and start again.";

const requeueForm = (first: string, second: string, notRequeued: boolean) =>
  notRequeued
    ? `${first}. ${second} ${NOT_PUT_BACK}`
    : `${first} and the URL is back in the queue. ${second}`;
const plainForm = (text: string, notRequeued: boolean) =>
  notRequeued ? `${text} ${NOT_PUT_BACK}` : text;

function stopToast(
  notice: Extract<LaneNotice, { type: "stop" }>,
  ctx: NoticeContext,
): NoticeToast | null {
  const title = notice.title;
  const notRequeued = notice.notRequeued === true;
  switch (notice.stop) {
    case "switched":
      return { tone: "info", title, body: "You switched candidates; nothing further was sent." };
    case "reassigned":
      return {
        tone: "warn",
        title,
        body: "Reassigned in the portal; this candidate is no longer in your book, so nothing further was sent.",
      };
    case "no-candidate":
      return {
        tone: "warn",
        title: "Pick a candidate first",
        body: "Choose who this is for from the candidate switcher, then start again.",
      };
    case "empty-book":
      return {
        tone: "warn",
        title: "No candidates assigned yet",
        body: "Your candidates come from the portal. Nothing was sent.",
      };
    case "profile-missing-structural":
      return {
        tone: "warn",
        title: "This candidate cannot apply yet",
        body: ctx.readinessMessage() ?? MISSING_SOMETHING,
      };
    case "profile-blocked-during-run":
      return {
        tone: "warn",
        title,
        body: "This application needs a candidate fact that is not stored. Nothing further was started, and the URL is back in the queue. Update the Profile, then start again.",
      };
    case "session-rejected-during-run":
      return {
        tone: "warn",
        title,
        body: requeueForm(
          "Pelbrook's server rejected your sign-in during this run, so nothing further was started",
          "Sign out and back in, then start again. The candidate's inbox is fine.",
          notRequeued,
        ),
      };
    case "ai-model-unavailable-during-run":
      return {
        tone: "warn",
        title,
        body: requeueForm(
          "The AI model chosen for this run is not available, so nothing further was started",
          "If a model override is set in Settings, clear it; otherwise Pelbrook has to fix the model setting before you start again.",
          notRequeued,
        ),
      };
    case "ai-service-unavailable":
      return {
        tone: "warn",
        title,
        body: plainForm(
          "The AI service is unavailable; the queue paused. Try again shortly.",
          notRequeued,
        ),
      };
    default:
      console.warn("[queue] unhandled batch stop:", notice.stop);
      return null;
  }
}

function skipToast(reason: string | undefined): NoticeToast | null {
  const title = "tovren not logged";
  switch (reason) {
    case "no-session":
      return {
        tone: "warn",
        title,
        body: "Your recruiter session is gone. Sign back in from the Recruiter tab to keep logging.",
      };
    case "recruiter-mismatch":
      return {
        tone: "warn",
        title,
        body: "A different recruiter signed in mid-batch. Stopped logging to keep attribution clean.",
      };
    case "partner-unknown":
      return {
        tone: "warn",
        title,
        body: "Could not read this candidate's partner, so the run was not logged to tovren. The next run checks again.",
      };
    default:
      return null;
  }
}

const once = (ctx: NoticeContext, key: string): boolean => {
  if (ctx.shown.has(key)) return false;
  ctx.shown.add(key);
  return true;
};

const nameOr = (name: string | undefined, fallback: string) => name?.trim() || fallback;

/** The toasts for one notice, in the order they are shown (none, one or two). */
export function noticeToasts(notice: LaneNotice, ctx: NoticeContext): NoticeToast[] {
  const only = (toast: NoticeToast | null) => (toast ? [toast] : []);
  switch (notice.type) {
    case "stop":
      return only(stopToast(notice, ctx));
    case "staffing-skip": {
      const key =
        notice.reason === "no-session"
          ? `staffing|${notice.connector}`
          : `staffing|${notice.candidateUserId}|${notice.connector}|${notice.reason}`;
      if (!once(ctx, key)) return [];
      const label = notice.label;
      const body =
        notice.reason === "no-session"
          ? `Sign in to ${label} on the Recruiter screen to log runs there. This run is recorded in Pelbrook only.`
          : `${nameOr(ctx.candidateName(notice.candidateUserId), "This candidate")} isn't linked to an ${label} client yet. Link them from the portal Team page. This run is recorded in Pelbrook only.`;
      return [{ tone: "warn", title: `Not logged to ${label}`, body }];
    }
    case "skip":
      return only(skipToast(notice.reason));
    case "unsynced":
      return [
        {
          tone: "warn",
          title: "Outcome not synced",
          body: `The run for ${notice.url} finished but could not be recorded in Pelbrook. It is saved locally for a database-only retry; check your connection and sign-in.`,
        },
      ];
    case "single-done": {
      const body =
        failureDetail(notice.result)?.label ?? outcomeLabel(deriveOutcome(notice.result));
      return [{ tone: "success", title: "Done", body }, ...only(skipToast(notice.skipReason))];
    }
    case "batch-finished":
      return [{ tone: "info", title: "Batch finished", body: "Recent work has the details." }];
    case "employer-limit": {
      const company = employerLimitCompany(notice.reason) ?? notice.reason;
      if (!once(ctx, `limit|${notice.candidateUserId}|${company}`)) return [];
      const name = ctx.candidateName(notice.candidateUserId)?.trim() || undefined;
      const toast = employerLimitToast(notice.reason, name);
      return [{ tone: "warn", ...toast }];
    }
    case "deferred":
      return [{ tone: "info", ...deferralNotice(notice.reason, notice.parked) }];
    case "bridge-crash": {
      const many = notice.interrupted !== 1;
      return [
        {
          tone: "error",
          title: "The agent crashed",
          body: `${notice.interrupted} run${many ? "s were" : " was"} interrupted; the URL${many ? "s are" : " is"} back in the queue.`,
        },
      ];
    }
    case "connector-failed": {
      const error = connectorErrorText(notice.error_code);
      if (notice.connector === "tovren") {
        return [
          {
            tone: "error",
            title: `Couldn't log to tovren: ${error}`,
            body: "The recruiter row didn't land. Check that the pelbrook_bot migration is pushed and your tovren session is still valid.",
          },
        ];
      }
      return [
        {
          tone: "error",
          title: `Couldn't log to ${notice.label || notice.connector}: ${error}`,
          body: "The connector's record didn't land. The application itself still runs; check the connector's setup.",
        },
      ];
    }
    default:
      return [];
  }
}
