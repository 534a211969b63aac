import { describe, expect, it } from "vitest";
import { runFolderInside } from "./runFolderRule";

const DATA = "/home/jo/.local/share/pelbrook";

describe("run folder rule", () => {
  it.each([
    [
      `${DATA}/runs/apply_2026-01-02T03-04-05-678Z_7d9f6c1e`,
      `${DATA}/runs/apply_2026-01-02T03-04-05-678Z_7d9f6c1e`,
    ],
    [`${DATA}/cloud-runs/3f2a/`, `${DATA}/cloud-runs/3f2a`],
    [`${DATA}//runs/./apply_1`, `${DATA}/runs/apply_1`],
  ])("accepts %s", (path, resolved) => {
    expect(runFolderInside(path, `${DATA}/`)).toBe(resolved);
  });

  it.each([
    ["a climb out of the runs folder", `${DATA}/runs/../../../../.ssh`],
    ["a climb that lands back inside", `${DATA}/runs/x/../apply_1`],
    ["the runs folder itself", `${DATA}/runs`],
    ["another folder of the data folder", `${DATA}/chrome-profile/Default`],
    ["a sibling whose name starts like the data folder", `${DATA}-evil/runs/apply_1`],
    ["a relative path", "runs/apply_1"],
    ["the log folder", "/home/jo/.cache/pelbrook/logs"],
    ["not a text", 42],
    ["a NUL byte", `${DATA}/runs/a\0b`],
  ])("refuses %s", (_name, path) => {
    expect(runFolderInside(path, DATA)).toBeNull();
  });
});
