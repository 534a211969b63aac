import { describe, expect, it } from "vitest";
import type { BackendClient } from "../../shell/backendClient";
import { LINK_FAILED, linkedRunIds } from "./runFacts";

interface Row {
  id: string;
  user_id: string;
  run_id: string | null;
}

// The backend's application_runs as the link read queries it: rows of one user ordered by id,
// 500 at a time after a given id. Every query is logged with the id it asks after; `failAfter`
// makes the pages after those ids fail.
function backend(rows: Row[], failAfter: Set<string | null> = new Set()) {
  const asked: Array<string | null> = [];
  const client = {
    from: () => {
      let user = "";
      let after: string | null = null;
      let limit = Infinity;
      const query = {
        select: () => query,
        eq: (_: string, value: string) => ((user = value), query),
        not: () => query,
        order: () => query,
        limit: (n: number) => ((limit = n), query),
        gt: (_: string, value: string) => ((after = value), query),
        then: (resolve: (page: unknown) => unknown) => {
          asked.push(after);
          if (failAfter.has(after))
            return Promise.resolve({ data: null, error: { message: "down" } }).then(resolve);
          const data = rows
            .filter(
              (r) => r.user_id === user && r.run_id !== null && (after === null || r.id > after),
            )
            .sort((a, b) => (a.id < b.id ? -1 : 1))
            .slice(0, limit);
          return Promise.resolve({ data, error: null }).then(resolve);
        },
      };
      return query;
    },
  } as unknown as BackendClient;
  return { client, asked };
}

const rowsOf = (user: string, from: number, count: number): Row[] =>
  Array.from({ length: count }, (_, i) => {
    const n = from + i;
    return { id: `row-${String(n).padStart(6, "0")}`, user_id: user, run_id: `run-${n}` };
  });

describe("linkedRunIds", () => {
  it("reads page after page the first time, then asks for every remembered page at once", async () => {
    const scope = { userId: "cand-a", enforcedBy: "session" as const };
    const { client, asked } = backend(rowsOf("cand-a", 0, 1_200));
    const first = await linkedRunIds(client, scope);
    expect(first).toHaveLength(1_200);
    expect(asked).toEqual([null, "row-000499", "row-000999"]);
    asked.length = 0;
    // Every remembered page goes out together with the first, before any has answered.
    const again = linkedRunIds(client, scope);
    await Promise.resolve();
    expect(asked).toEqual(["row-000499", "row-000999", null]);
    expect(await again).toEqual(first);
    expect(asked).toHaveLength(3);
  });

  it("gives the page-by-page answer when rows came or went since the pages were remembered", async () => {
    const scope = { userId: "cand-b", enforcedBy: "session" as const };
    const rows = rowsOf("cand-b", 0, 1_100);
    const { client, asked } = backend(rows);
    await linkedRunIds(client, scope);
    rows.splice(10, 3);
    rows.push(...rowsOf("cand-b", 5_000, 700), ...rowsOf("someone-else", 9_000, 50));
    asked.length = 0;
    const ids = await linkedRunIds(client, scope);
    const expected = rows
      .filter((r) => r.user_id === "cand-b")
      .sort((a, b) => (a.id < b.id ? -1 : 1))
      .map((r) => r.run_id);
    expect(ids).toEqual(expected);
    // The remembered ends no longer end pages: the read went on page by page after them.
    expect(asked.slice(0, 2)).toEqual(["row-000499", "row-000999"]);
    expect(asked.length).toBeGreaterThan(2 + 1);
  });

  it("a failing early page that is not needed is ignored; a needed one fails the read", async () => {
    const scope = { userId: "cand-c", enforcedBy: "session" as const };
    const rows = rowsOf("cand-c", 0, 1_000);
    await linkedRunIds(backend(rows).client, scope);
    rows.splice(0, 1);
    // The page after row-000499 is asked early and fails, but that id no longer ends a page.
    expect(await linkedRunIds(backend(rows, new Set(["row-000499"])).client, scope)).toHaveLength(
      999,
    );
    const needed = backend(rows, new Set(["row-000500"]));
    await expect(linkedRunIds(needed.client, scope)).rejects.toThrow(LINK_FAILED);
  });
});
