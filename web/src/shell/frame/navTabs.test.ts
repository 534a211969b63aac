import { describe, expect, it } from "vitest";
import { currentTab, NAV_TABS, visibleTabs } from "./navTabs";

describe("the active tab", () => {
  it.each([
    ["/", "Matches"],
    ["/matches", null],
    ["/matches/job-1", "Matches"],
    ["/matches/job-1/", "Matches"],
    ["/matchesx", null],
    ["/queue", "Applying to"],
    ["/queue/", "Applying to"],
    ["/Queue", "Applying to"],
    ["/queuex", null],
    ["/history/run-7", null],
    ["/matches/a/b", null],
    ["/profile", "Profile"],
    ["/documents", "Documents"],
    ["/recruiter", "Recruiter"],
    ["/settings", "Preferences"],
    ["/signin", null],
  ])("%s belongs to %s", (location, label) => {
    expect(currentTab(location)?.label ?? null).toBe(label);
  });

  it("only the two global tabs dim the switcher", () => {
    expect(NAV_TABS.filter((tab) => tab.global).map((tab) => tab.path)).toEqual([
      "/recruiter",
      "/settings",
    ]);
  });

  it("operators see seven tabs, everyone else six without Recruiter", () => {
    expect(visibleTabs(true)).toHaveLength(7);
    expect(visibleTabs(false).map((tab) => tab.label)).toEqual([
      "Matches",
      "Applying to",
      "Recent work",
      "Profile",
      "Documents",
      "Preferences",
    ]);
  });
});
