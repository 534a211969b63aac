import { describe, expect, it, vi } from "vitest";
import { createPassedRoles, PassImportError } from "./passedRoles";
import { summarizeAttempts, triedDetail, triedNote } from "./priorAttempts";
import { memoryStore } from "../shell/testing/memorySettingsStore";

const uuid = (n: number) => `00000000-0000-4000-8000-${String(n).padStart(12, "0")}`;

function fakeClient(onImport?: (ids: string[]) => void | Promise<void>) {
  const rpc = vi.fn(async (name: string, args: { p_job_ids?: string[] }) => {
    if (name === "candidate_pass_roles_import") {
      await onImport?.(args.p_job_ids!);
      return { data: { imported: args.p_job_ids!.length, already: 0 }, error: null };
    }
    return { data: true, error: null };
  });
  return { rpc } as never as Parameters<typeof createPassedRoles>[0] & { rpc: typeof rpc };
}

describe("importing dismissals kept on this computer", () => {
  it("sends 11,001 ids in chunks of 5,000 and then records the import", async () => {
    const ids = Array.from({ length: 11_001 }, (_, i) => uuid(i));
    const store = memoryStore({
      passed_jobs: { c1: [...ids, "not-a-uuid", 7, ids[0]], c2: [uuid(1)] },
    });
    const client = fakeClient();
    const info = vi.spyOn(console, "info").mockImplementation(() => {});
    const roles = createPassedRoles(client, store);
    expect(await roles.importLegacyPasses("c1")).toEqual({ imported: 11_001, already: 0 });
    expect(
      client.rpc.mock.calls.map(([, a]) => (a as { p_job_ids: string[] }).p_job_ids.length),
    ).toEqual([5000, 5000, 1001]);
    expect(store.values.get("passed_jobs")).toEqual({ c2: [uuid(1)] });
    expect(store.values.get("passed_jobs_imported")).toHaveProperty("c1");
    expect(info).toHaveBeenCalledWith(
      "[passedRoles] imported 11001 local passes for c1, 0 already on record, 2 local entries skipped as unreadable",
    );
    expect(await roles.importLegacyPasses("c1")).toBeNull();
    expect(await roles.pendingLegacyPasses("c1")).toEqual([]);
  });

  it("an id unpassed during the import is in no later chunk", async () => {
    const ids = Array.from({ length: 10_001 }, (_, i) => uuid(i));
    const store = memoryStore({ passed_jobs: { c1: ids } });
    let roles: ReturnType<typeof createPassedRoles>;
    const sent: string[][] = [];
    const client = fakeClient(async (chunk) => {
      sent.push(chunk);
      if (sent.length === 1) await roles.unpassRole("c1", uuid(7000));
    });
    roles = createPassedRoles(client, store);
    vi.spyOn(console, "info").mockImplementation(() => {});
    await roles.importLegacyPasses("c1");
    expect(sent[1]).not.toContain(uuid(7000));
    expect(sent[1]).toHaveLength(4999);
  });

  it("a failed local record says the server has the dismissals", async () => {
    const store = memoryStore({ passed_jobs: { c1: [uuid(1)] } });
    store.failSet = true;
    const roles = createPassedRoles(fakeClient(), store);
    const failure = await roles.importLegacyPasses("c1").catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(PassImportError);
    expect((failure as PassImportError).reachedServer).toBe(true);
  });
});

describe("prior attempts", () => {
  it("counts the runs of a job and keeps the latest for the note", () => {
    const summary = summarizeAttempts([
      {
        job_id: "j1",
        outcome: "expired",
        failure_reason: null,
        started_at: "2026-01-02T00:00:00Z",
        created_at: null,
      },
      {
        job_id: "j1",
        outcome: "failed_form",
        failure_reason: " The  form\nrefused ",
        started_at: "2026-01-05T00:00:00Z",
        created_at: null,
      },
      {
        job_id: null,
        outcome: "crashed",
        failure_reason: null,
        started_at: null,
        created_at: null,
      },
    ]);
    const attempt = summary.get("j1")!;
    expect(summary.size).toBe(1);
    expect(triedNote(attempt)).toMatch(/^Tried 2 times: /);
    expect(triedNote(attempt)).not.toContain("expired");
    expect(triedDetail(attempt)).toBe("Last run 5 Jan 2026: The form refused");
    const long = triedDetail({ ...attempt, lastReason: "x".repeat(300) });
    expect(long).toHaveLength(260);
    expect(long.endsWith("...")).toBe(true);
    expect(triedNote({ ...attempt, count: 1, lastOutcome: "made_up" })).toBe("Tried once: made_up");
  });
});
