// Tells the backend that a direct candidate signed in on the desktop or closed the
// walkthrough, so a walkthrough seen on one device is not offered on another. Nothing here is
// ever shown to the user.

import type { BackendClient } from "../backendClient";
import { backendErrorCodes, hasErrorCode, procedures } from "../hostedBackend";

export type UiMarkEvent = "desktop_signed_in" | "desktop_tour_seen";

export interface UiMark {
  event: UiMarkEvent;
  version: number | null;
  timeZone: string | null;
  appVersion: string | null;
}

/** True when the backend recorded it. A zone it refuses is dropped and the mark sent again. */
export async function sendCandidateUiMark(client: BackendClient, mark: UiMark): Promise<boolean> {
  const send = (timeZone: string | null) =>
    client.rpc(procedures.candidateUiMark, {
      p_event: mark.event,
      p_version: mark.version,
      p_time_zone: timeZone,
      p_app_version: mark.appVersion,
    });
  try {
    let answer = await send(mark.timeZone);
    if (
      answer.error &&
      mark.timeZone !== null &&
      hasErrorCode(answer.error, backendErrorCodes.invalidParameterValue)
    ) {
      answer = await send(null);
    }
    if (answer.error) {
      console.warn("[candidateUiState] candidate_ui_mark failed", answer.error.message);
      return false;
    }
    return answer.data === true;
  } catch (error) {
    console.warn("[candidateUiState] candidate_ui_mark failed", error);
    return false;
  }
}

/** The zone the web view reports, or null when it cannot be read. */
export function deviceTimeZone(): string | undefined {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone;
  } catch {
    return undefined;
  }
}
