import { describe, expect, it } from "vitest";
import {
  dateRange,
  durationText,
  formatMonthYear,
  isYearMonth,
  wholeYearsBetween,
} from "./profileDates";
import { moveItem, sortRolesForDisplay, splitTags, uniqueSkills } from "./profileLists";
import { normalizeRole, withProfileDefaults, type WorkExperienceEntry } from "./profileRow";

describe("profile dates", () => {
  it.each([
    ["", true],
    ["2020", true],
    ["2020-12", true],
    ["2021-13", false],
    ["2020-00", false],
    ["March 2020", false],
  ])("isYearMonth(%j) is %s", (value, ok) => expect(isYearMonth(value)).toBe(ok));

  it("formats ranges and durations, a bare year counting as June", () => {
    expect(formatMonthYear(" PRESENT ")).toBe("Present");
    expect(formatMonthYear("2021-03")).toBe("Mar 2021");
    expect(formatMonthYear("spring")).toBe("spring");
    expect(dateRange("2020", "2021-03", false)).toBe("2020 – Mar 2021");
    expect(dateRange("2020", "2021", true)).toBe("2020 – Present");
    expect(dateRange("", "2021", false)).toBe("2021");
    expect(durationText("2020", "2021-03", false)).toBe("10 mos");
    expect(durationText("2019-01", "2021-01", false)).toBe("2 yrs 1 mo");
    const now = new Date(Date.UTC(2026, 4, 20));
    expect(durationText("2026-05", null, true, now)).toBe("1 mo");
    expect(durationText("2026-07", null, true, now)).toBe("");
    expect(durationText("soon", "2021", false)).toBe("");
  });

  it("counts a whole year only once its day is reached", () => {
    expect(wholeYearsBetween("2000-06-15", "2026-06-14")).toBe(25);
    expect(wholeYearsBetween("2000-06-15", "2026-06-15")).toBe(26);
  });
});

describe("profile lists", () => {
  it("normalises bullets and keeps every other member of a role", () => {
    const role = normalizeRole({
      id: "r1",
      company: "Acme",
      logo_url: "https://logo",
      bullets: [
        " first ",
        { id: " b ", text: " second " },
        { text: "third" },
        "  ",
        { id: "x", text: "" },
      ],
    });
    expect(role.logo_url).toBe("https://logo");
    expect(role.id).toBe("r1");
    expect(role.bullets).toEqual([
      { id: "r1-bullet-1", text: "first" },
      { id: "b", text: "second" },
      { id: "r1-bullet-3", text: "third" },
    ]);
  });

  it("moves, splits and de-duplicates", () => {
    expect(moveItem(["a", "b", "c"], 2, 0)).toEqual(["c", "a", "b"]);
    expect(moveItem(["a", "b"], 5, 0)).toEqual(["a", "b"]);
    expect(splitTags("Go, go\nRust,, sql", ["SQL"])).toEqual(["Go", "Rust"]);
    expect(
      uniqueSkills([
        { label: "x", items: ["A", "a", " B "] },
        { label: "y", items: ["b", "C"] },
      ]),
    ).toEqual(["A", "B", "C"]);
  });

  it("sorts roles by position when they carry one, else current first then newest", () => {
    const r = (id: string, extra: Partial<WorkExperienceEntry>) =>
      ({ id, ...extra }) as WorkExperienceEntry;
    const unordered = [
      r("old", { start_date: "2015" }),
      r("now", { is_current: true, start_date: "2010" }),
      r("new", { start_date: "2020" }),
    ];
    expect(sortRolesForDisplay(unordered).map((x) => x.id)).toEqual(["now", "new", "old"]);
    const ordered = [r("b", { sort_order: 1 }), r("a", { sort_order: 0 })];
    expect(sortRolesForDisplay(ordered).map((x) => x.id)).toEqual(["a", "b"]);
  });

  it("fills a missing row from the defaults", () => {
    const row = withProfileDefaults(null, "u1");
    expect(row.user_id).toBe("u1");
    expect(row.skills).toEqual([]);
    expect(row.references_list).toEqual([]);
    expect(row.new_grad).toBe(false);
    expect(row.email).toBeNull();
    expect(row.citizenship_countries).toBeNull();
  });
});
