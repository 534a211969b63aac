import { describe, expect, it } from "vitest";
import type { RunSummary } from "../../engine/bridgeTypes";
import { runSummary } from "./testing/runSummary";
import { listLinkedRuns } from "./linkedListing";

// A link query and a listing that settle only when the test says so, and a log of the order.
function steps(linkAnswer: string[] | Error) {
  const log: string[] = [];
  let answerLink: () => void = () => undefined;
  const linked = new Promise<void>((resolve) => (answerLink = resolve));
  return {
    log,
    answerLink,
    steps: {
      linkIds: async () => {
        log.push("link asked");
        await linked;
        log.push("link answered");
        if (linkAnswer instanceof Error) throw linkAnswer;
        return linkAnswer;
      },
      list: async (ids: string[]): Promise<RunSummary[]> => {
        log.push(`list ${ids.join(",") || "(none)"}`);
        return ids.map((id) => runSummary({ run_dir: `/runs/${id}`, server_run_id: id }));
      },
    },
  };
}

const dirs = (runs: RunSummary[]) => runs.map((r) => r.run_dir);

describe("listLinkedRuns", () => {
  it("without remembered ids, lists once the link query has answered", async () => {
    const t = steps(["a", "b"]);
    const listing = listLinkedRuns(t.steps, null);
    await Promise.resolve();
    expect(t.log).toEqual(["link asked"]);
    t.answerLink();
    const { runs, linked } = await listing;
    expect(t.log).toEqual(["link asked", "link answered", "list a,b"]);
    expect(dirs(runs)).toEqual(["/runs/a", "/runs/b"]);
    expect(linked).toEqual(["a", "b"]);
  });

  it("with the same ids remembered, lists side by side with the query and lists only once", async () => {
    const t = steps(["a", "b"]);
    const listing = listLinkedRuns(t.steps, ["a", "b"]);
    await Promise.resolve();
    expect(t.log).toEqual(["list a,b", "link asked"]);
    t.answerLink();
    expect(dirs((await listing).runs)).toEqual(["/runs/a", "/runs/b"]);
    expect(t.log).toEqual(["list a,b", "link asked", "link answered"]);
  });

  it.each([
    ["another id", ["a", "c"]],
    ["one id more", ["a", "b", "c"]],
    ["one id fewer", ["a"]],
  ])(
    "with %s linked now, the early listing is dropped and the runs are listed again",
    async (_, now) => {
      const t = steps(now);
      const listing = listLinkedRuns(t.steps, ["a", "b"]);
      t.answerLink();
      const { runs } = await listing;
      expect(t.log.at(-1)).toBe(`list ${now.join(",")}`);
      expect(dirs(runs)).toEqual(now.map((id) => `/runs/${id}`));
    },
  );

  it("a failed link query lists only the cloud runs, never the remembered local ones", async () => {
    const t = steps(new Error("offline"));
    const listing = listLinkedRuns(t.steps, ["a"]);
    t.answerLink();
    const { runs, linked } = await listing;
    expect(linked).toBeNull();
    expect(runs).toEqual([]);
    expect(t.log.at(-1)).toBe("list (none)");
  });

  it("a failed early listing does not fail a load that lists again", async () => {
    const t = steps(["b"]);
    const list = t.steps.list;
    let first = true;
    t.steps.list = async (ids) => {
      if (first) {
        first = false;
        throw "host busy";
      }
      return list(ids);
    };
    const listing = listLinkedRuns(t.steps, ["a"]);
    t.answerLink();
    expect(dirs((await listing).runs)).toEqual(["/runs/b"]);
  });

  it("tells of the early listing before the link query answers, even when it is dropped", async () => {
    const t = steps(["b"]);
    const prepared: string[] = [];
    const listing = listLinkedRuns(
      {
        ...t.steps,
        onEarlyListed: (early) => {
          prepared.push(...dirs(early));
          throw new Error("a failing mark must not fail the load");
        },
      },
      ["a"],
    );
    await new Promise((resolve) => setTimeout(resolve, 0));
    // It is handed the early listing to prepare, which is then dropped for the linked one.
    expect(prepared).toEqual(["/runs/a"]);
    expect(t.log).not.toContain("link answered");
    t.answerLink();
    expect(dirs((await listing).runs)).toEqual(["/runs/b"]);
    expect(prepared).toHaveLength(1);
  });
});
