// The signed-in frame's tabs and the rule for which one a location belongs to.

import { pagePath, resolveRoute } from "./routeTable";

export interface NavTab {
  path: string;
  label: string;
  /** Further paths the tab owns, with everything below them. */
  ownsAlso: readonly string[];
  /** The page does not depend on the candidate: the switcher is dimmed while it shows. */
  global: boolean;
  operatorsOnly: boolean;
}

const tab = (path: string, label: string, extra: Partial<NavTab> = {}): NavTab => ({
  path,
  label,
  ownsAlso: [],
  global: false,
  operatorsOnly: false,
  ...extra,
});

export const NAV_TABS: readonly NavTab[] = [
  tab("/", "Matches", { ownsAlso: ["/matches"] }),
  tab("/queue", "Applying to"),
  tab("/history", "Recent work"),
  tab("/profile", "Profile"),
  tab("/documents", "Documents"),
  tab("/recruiter", "Recruiter", { global: true, operatorsOnly: true }),
  tab("/settings", "Preferences", { global: true }),
];

/**
 * Whether the tab is active for a location. A location the route table sends back to "/"
 * belongs to no tab, and one it shows a page for belongs to that page's tab, so the tab bar
 * never marks a tab that the main area does not show.
 */
export function isTabActive(navTab: NavTab, location: string): boolean {
  const route = resolveRoute(location);
  if (route === null) return false;
  return ownsLocation(navTab, route.page === "match-detail" ? location : pagePath(route.page));
}

function ownsLocation(navTab: NavTab, location: string): boolean {
  if (navTab.ownsAlso.some((owned) => location === owned || location.startsWith(`${owned}/`))) {
    return true;
  }
  return navTab.path === "/" ? location === "/" : location.startsWith(navTab.path);
}

/** The first active tab, in the table's order. */
export function currentTab(location: string, tabs: readonly NavTab[] = NAV_TABS): NavTab | null {
  return tabs.find((navTab) => isTabActive(navTab, location)) ?? null;
}

export function visibleTabs(isOperator: boolean): readonly NavTab[] {
  return NAV_TABS.filter((navTab) => isOperator || !navTab.operatorsOnly);
}
