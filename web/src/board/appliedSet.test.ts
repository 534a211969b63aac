import { describe, expect, it } from "vitest";
import type { BackendClient } from "../shell/backendClient";
import type { CandidateScope } from "../partner/candidateScope";
import { appliedSet, noteApplied } from "./appliedSet";

/** A client whose every query answers the given rows. */
function clientAnswering(rows: unknown[]): { client: BackendClient } {
  const query: Record<string, unknown> = {};
  for (const step of ["select", "in", "eq", "gt", "or", "order", "limit"])
    query[step] = () => query;
  query.then = (resolve: (value: unknown) => void) => {
    resolve({ data: rows, error: null });
  };
  return { client: { from: () => query } as unknown as BackendClient };
}

const scope = (userId: string) => ({ userId }) as CandidateScope;

describe("the applied set", () => {
  it("holds a posting a run just applied to, cached or read afresh, for that candidate only", async () => {
    const row = { id: "1", job_url: "https://jobs.example.com/old", job_id: null };
    const { client } = clientAnswering([row]);
    const before = await appliedSet(scope("cand-a"), { client });
    expect([...before.urlKeys]).toEqual(["https://jobs.example.com/old"]);

    noteApplied("cand-a", ["https://Jobs.example.com/New/?utm_source=x"], "job-7");
    const cached = await appliedSet(scope("cand-a"), { client });
    const fresh = await appliedSet(scope("cand-a"), { client, fresh: true });
    for (const set of [cached, fresh]) {
      expect([...set.urlKeys].sort()).toEqual([
        "https://jobs.example.com/new",
        "https://jobs.example.com/old",
      ]);
      expect([...set.jobIds]).toEqual(["job-7"]);
    }
    const other = await appliedSet(scope("cand-b"), { client });
    expect(other.jobIds.size).toBe(0);
  });
});
