import { expect, it } from "vitest";
import { tabScrollTarget } from "./tabScroll";

// A strip 300 px wide, scrolled 100 px.
const view = { scrollLeft: 100, viewWidth: 300 };

it.each([
  ["fully visible: left alone", { tabLeft: 150, tabWidth: 80 }, null],
  ["starting left of the view: 16 px before its left edge", { tabLeft: 60, tabWidth: 80 }, 44],
  ["near the start: never below 0", { tabLeft: 10, tabWidth: 80, scrollLeft: 30 }, 0],
  ["wider than the view: its left edge", { tabLeft: 200, tabWidth: 400 }, 184],
  [
    "ending right of the view: right edge plus 16 px at the end",
    { tabLeft: 380, tabWidth: 60 },
    156,
  ],
])("%s", (_name, geometry, target) => {
  expect(tabScrollTarget({ ...view, ...geometry })).toBe(target);
});
