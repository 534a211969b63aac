// The board's reads against the local stand-in of the backend, as the demo candidate.
import { createClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { BackendClient } from "../../src/shell/backendClient";
import {
  allowedBoardAts,
  bandCountsOf,
  boardRpcArgs,
  type BoardFences,
} from "../../src/board/boardFences";
import { defaultBoardFilters } from "../../src/board/boardFilters";
import { matchCount, readMainRows } from "../../src/board/boardReads";
import { facetCounts } from "../../src/board/facetCounts";
import { EMPTY_FENCES } from "../../src/board/useBoardQuery";
import {
  localBackendAvailable,
  memoryStorage,
  quietAboutSeveralClients,
  startLocalBackend,
  type LocalBackend,
} from "./localBackend";

const available = localBackendAvailable();
let backend: LocalBackend;
let client: BackendClient;
let userId: string;
const addresses: string[] = [];

beforeAll(async () => {
  if (!available) return;
  quietAboutSeveralClients();
  backend = await startLocalBackend();
  const account = backend.accounts.find((a) => a.email === "jordan.lee@pelbrook.test")!;
  client = createClient(backend.url, backend.anonKey, {
    auth: { storage: memoryStorage(), persistSession: true, autoRefreshToken: false },
    global: {
      fetch: (input, init) => {
        addresses.push(String(input instanceof Request ? input.url : input));
        return fetch(input, init);
      },
    },
  });
  const { data, error } = await client.auth.signInWithPassword({
    email: account.email,
    password: account.password,
  });
  expect(error).toBeNull();
  userId = data.user!.id;
}, 60_000);
afterAll(async () => {
  client?.auth.stopAutoRefresh();
  await backend?.stop();
});

const fences: BoardFences = { ...EMPTY_FENCES, workdayEnabled: true };
const scope = () => ({ userId, enforcedBy: "session" as const });
const signal = () => new AbortController().signal;

describe.runIf(available)("the board's reads", () => {
  it("the main query applies the filters the way the count procedures do", async () => {
    const filters = {
      ...defaultBoardFilters(),
      remote: ["Remote" as const],
      atsTypes: ["greenhouse", "lever"],
    };
    const rows = await readMainRows(client, scope(), filters, fences, Date.now(), signal());
    expect(rows.length).toBeGreaterThan(0);
    for (const row of rows) {
      expect(row.jobs!.remote_type).toBe("Remote");
      expect(["greenhouse", "lever"]).toContain(row.jobs!.ats_type);
    }
    const { data } = await client.rpc(
      "board_band_counts",
      boardRpcArgs(userId, filters, fences, Date.now()),
    );
    const counts = bandCountsOf(data);
    expect(counts.all).toBe(await matchCount(client, scope(), filters, fences, null, Date.now()));
    const facets = await facetCounts(client, scope(), filters, fences, "remote", Date.now());
    expect(facets.Remote).toBe(counts.all);
  });

  it("search text with quotes and wildcards is taken literally", async () => {
    const filters = { ...defaultBoardFilters(), q: 'Data "Analyst\\' };
    const rows = await readMainRows(client, scope(), filters, fences, Date.now(), signal());
    expect(rows).toEqual([]);
    const wild = await readMainRows(
      client,
      scope(),
      { ...defaultBoardFilters(), q: "%_*" },
      fences,
      Date.now(),
      signal(),
    );
    expect(wild.length).toBeGreaterThan(0);
  });

  it("the Passed tab reads thousands of ids in chunks whose addresses stay short", async () => {
    const { data: passed } = await client.rpc("candidate_passed_roles", { p_candidate: userId });
    const real = passed as string[];
    expect(real.length).toBeGreaterThan(0);
    const filler = Array.from(
      { length: 5000 },
      (_, i) => `00000000-0000-4000-8000-${String(i).padStart(12, "0")}`,
    );
    const only = [...filler.slice(0, 2500), ...real, ...filler.slice(2500)];
    addresses.length = 0;
    const rows = await readMainRows(
      client,
      scope(),
      defaultBoardFilters(),
      { ...fences, passedJobIds: only, onlyJobIds: only, manualApplyVisible: true },
      Date.now(),
      signal(),
    );
    expect(new Set(rows.map((r) => r.job_id))).toEqual(new Set(real));
    expect(addresses.length).toBeGreaterThan(30);
    expect(Math.max(...addresses.map((a) => a.length))).toBeLessThan(8192);
    expect(allowedBoardAts(fences)).toContain("workday");
  });
});
