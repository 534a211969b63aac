// Where focus and the document's title go when the signed-in frame changes page: the new page's
// heading takes focus (unless the page put focus somewhere itself, as the board does for the
// card a user came back to), and the title names the page.

import { useEffect, useRef } from "react";
import { focusWhenReady } from "../focusWhenReady";
import { resolveRoute } from "./routeTable";
import type { NavTab } from "./navTabs";

export const PRODUCT_TITLE = "Pelbrook";

/** The page's name for the document title. */
export function pageName(location: string, tab: NavTab | null): string {
  if (resolveRoute(location)?.page === "match-detail") return "Match details";
  return tab?.label ?? PRODUCT_TITLE;
}

/** The shown page's main heading in the main area (the board stays mounted, hidden, behind a match's page). */
export function shownHeading(main: ParentNode = document): HTMLElement | null {
  for (const heading of Array.from(main.querySelectorAll<HTMLElement>(".shell-main h1"))) {
    if (!heading.closest("[hidden]")) return heading;
  }
  return null;
}

/** The first job card of the board, or else the shown page's heading: where a skip link leads. */
export function skipTarget(): HTMLElement | null {
  const card = document.querySelector<HTMLElement>(".shell-main .job-grid .job-card-body");
  if (card && !card.closest("[hidden]")) return card;
  return focusableHeading();
}

/** After an action that redraws the page (a sign-in form that gave way to its result). */
export function focusPageHeading(): void {
  focusWhenReady(focusableHeading);
}

function focusableHeading(): HTMLElement | null {
  const heading = shownHeading();
  if (heading && !heading.hasAttribute("tabindex")) heading.tabIndex = -1;
  return heading;
}

export function usePageFocus(location: string, name: string): void {
  useEffect(() => {
    document.title = name;
  }, [name]);
  const first = useRef(true);
  useEffect(() => {
    // The first page after sign-in keeps the browser's own start.
    if (first.current) {
      first.current = false;
      return;
    }
    focusWhenReady(focusableHeading, { unlessFocusMoved: true });
  }, [location]);
  useEffect(() => () => void (document.title = PRODUCT_TITLE), []);
}
