// The router's location hook: the browser's path, and a navigate that tags every entry it
// pushes or replaces with this page's navigation session.

import { useLayoutEffect } from "react";
import { usePathname } from "wouter/use-browser-location";
import {
  initialHistoryState,
  makeNavigationSessionId,
  pushedHistoryState,
  replacedHistoryState,
} from "./navigationTag";

export interface NavigateOptions {
  replace?: boolean;
  state?: unknown;
}

export type Navigate = (to: string, options?: NavigateOptions) => void;

export interface SessionHistory {
  /** Tags the entry the page was opened on; later calls change nothing. */
  initialise(): void;
  navigate: Navigate;
}

export function createSessionHistory(
  sessionId: string,
  history: History = window.history,
): SessionHistory {
  let initialised = false;
  return {
    initialise() {
      if (initialised) return;
      history.replaceState(initialHistoryState(history.state, sessionId), "");
      initialised = true;
    },
    navigate(to, { replace = false, state } = {}) {
      if (replace)
        history.replaceState(replacedHistoryState(history.state, state, sessionId), "", to);
      else history.pushState(pushedHistoryState(history.state, state, sessionId), "", to);
    },
  };
}

/** Made once when the script loads: one navigation session per start of the page. */
export const navigationSessionId = makeNavigationSessionId();

const pageHistory = createSessionHistory(navigationSessionId);

export function useSessionHistory(): [string, Navigate] {
  const path = usePathname();
  useLayoutEffect(() => pageHistory.initialise(), []);
  return [path, pageHistory.navigate];
}
