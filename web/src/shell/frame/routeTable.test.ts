import { expect, it } from "vitest";
import { boardPlacement, resolveRoute } from "./routeTable";

it.each([
  ["/", { page: "matches" }, "shown"],
  ["/matches/job-1", { page: "match-detail", jobId: "job-1" }, "hidden"],
  ["/matches/job%201/", { page: "match-detail", jobId: "job 1" }, "hidden"],
  ["/matches", null, "unmounted"],
  ["/matches/a/b", null, "unmounted"],
  ["/queue", { page: "queue" }, "unmounted"],
  ["/settings", { page: "settings" }, "unmounted"],
  ["/signin", null, "unmounted"],
  ["/queue/extra", null, "unmounted"],
  ["/queue/", { page: "queue" }, "unmounted"],
  ["/Queue", { page: "queue" }, "unmounted"],
  ["/SETTINGS/", { page: "settings" }, "unmounted"],
  ["/queue//", null, "unmounted"],
  ["/constructor", null, "unmounted"],
])("%s", (location, route, board) => {
  expect(resolveRoute(location)).toEqual(route);
  expect(boardPlacement(location)).toBe(board);
});
