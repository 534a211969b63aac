import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "../../host/testing/hostFake";
import { createSettingsStore, type SettingsStore } from "../../shell/settingsStore";
import type { BackendClient } from "../../shell/backendClient";
import {
  ensureDeviceScope,
  registerDeviceScope,
  readDeviceScopes,
  onDeviceScopesChanged,
} from "./deviceScopes";
import {
  ACCOUNT_CHANGED,
  deviceSyncInterval,
  forgetRunSignatures,
  NEEDS_SYNC_UPDATE,
  SIGN_IN_AGAIN,
  syncDeviceScopes,
} from "./syncDeviceScopes";
import { fakeCloud, fileEntry, IDS, ORIGIN, page, type FakeCloud } from "./testing/fakeCloudFetch";
import type { CloudJob } from "./cloudTypes";

let host: FakeHost;
let store: SettingsStore;
let cloud: FakeCloud;
let health: Record<string, unknown>;
let jobs: CloudJob[];

const client = (userId: string | null, expiresIn = 3600) =>
  ({
    auth: {
      getSession: async () => ({
        data: {
          session: userId
            ? {
                access_token: "tok",
                expires_at: Math.floor(Date.now() / 1000) + expiresIn,
                user: { id: userId },
              }
            : null,
        },
        error: null,
      }),
      refreshSession: async () => ({ data: { session: null }, error: new Error("offline") }),
      getUser: async () => ({ data: { user: userId ? { id: userId } : null }, error: null }),
    },
  }) as unknown as BackendClient;

beforeEach(async () => {
  forgetRunSignatures();
  host = installFakeHost();
  store = createSettingsStore();
  cloud = fakeCloud();
  health = { artifact_sync: true, max_lanes: 4 };
  const result = fileEntry("result.json", "{}");
  cloud.files.set("result.json", result.bytes);
  cloud.pages.set("", page([result.entry]));
  jobs = [
    {
      id: IDS.run,
      url: "https://x.example/a",
      status: "finished",
      events: [{ seq: 1, at: "", event: "e", data: {} }],
      result: { result_code: "APPLIED" },
    },
    {
      id: "66666666-6666-4666-8666-666666666666",
      url: "https://x.example/b",
      status: "queued",
      events: [],
    },
  ];
  const manifestFetch = cloud.fetch;
  vi.stubGlobal("fetch", async (input: RequestInfo | URL) => {
    const url = new URL(String(input));
    if (url.pathname === "/v1/health") return Response.json(health);
    if (url.pathname === "/v1/batches") {
      return Response.json({
        batches: [
          {
            id: IDS.batch,
            owner: IDS.operator,
            candidate_user_id: IDS.candidate,
            dry_run: false,
            created_at: "",
            jobs,
          },
        ],
      });
    }
    return manifestFetch(input);
  });
  await registerDeviceScope(IDS.operator, IDS.candidate, `${ORIGIN}/`, store);
});
afterEach(() => {
  vi.unstubAllGlobals();
  host.uninstall();
});

const pass = (who: string | null = IDS.operator, wanted = () => true) =>
  syncDeviceScopes(IDS.operator, wanted, { client: client(who), store });
const manifestReads = () => cloud.requests.filter((r) => r.includes("/manifest")).length;

describe("device scopes", () => {
  it("keeps one entry per candidate, the latest last, as an origin, and tells listeners", async () => {
    const told = vi.fn();
    const stop = onDeviceScopesChanged(told);
    await Promise.all([
      registerDeviceScope(IDS.operator, "other", "https://cloud.example.com/", store),
      registerDeviceScope(IDS.operator, IDS.candidate, "http://localhost:1", store),
    ]);
    expect(await readDeviceScopes(IDS.operator, store)).toEqual([
      { candidate: "other", endpoint: "https://cloud.example.com" },
      { candidate: IDS.candidate, endpoint: "http://localhost:1" },
    ]);
    expect(told).toHaveBeenCalledTimes(2);
    await expect(
      registerDeviceScope(IDS.operator, "x", "http://cloud.example.com", store),
    ).rejects.toThrow();
    stop();
  });

  it("registers a scope a refresh found only when the list does not hold it with that server", async () => {
    const told = vi.fn();
    const stop = onDeviceScopesChanged(told);
    await ensureDeviceScope(IDS.operator, IDS.candidate, `${ORIGIN}/`, store);
    expect(told).not.toHaveBeenCalled();
    await ensureDeviceScope(IDS.operator, "found-by-refresh", "https://cloud.example.com/", store);
    await ensureDeviceScope(IDS.operator, IDS.candidate, "https://other.example.com", store);
    expect(await readDeviceScopes(IDS.operator, store)).toEqual([
      { candidate: "found-by-refresh", endpoint: "https://cloud.example.com" },
      { candidate: IDS.candidate, endpoint: "https://other.example.com" },
    ]);
    expect(told).toHaveBeenCalledTimes(2);
    stop();
  });
});

describe("the background pass", () => {
  it("syncs a finished run once, again only when its signature changes, and counts active jobs", async () => {
    expect(await pass()).toEqual({ scopes: 1, synced: 1, errors: [], active: 1 });
    expect(await pass()).toEqual({ scopes: 1, synced: 0, errors: [], active: 1 });
    expect(manifestReads()).toBe(1);
    jobs[0] = {
      ...jobs[0]!,
      stage: "completed",
      events: [...jobs[0]!.events!, { seq: 2, at: "", event: "f", data: {} }],
    };
    expect((await pass()).synced).toBe(1);
    expect(manifestReads()).toBe(2);
  });

  it("syncs a running job on every pass", async () => {
    jobs[0] = { ...jobs[0]!, status: "running", result: null };
    await pass();
    await pass();
    expect(manifestReads()).toBe(2);
  });

  it("reports a failed run and retries it on the next pass", async () => {
    cloud.serve = () => new Response("x", { status: 500 });
    const failed = await pass();
    expect(failed.errors).toEqual(["Cloud artifact download failed: result.json"]);
    cloud.serve = undefined;
    expect((await pass()).synced).toBe(1);
  });

  it("fails a scope whose server lacks file sync, and sets active to null when the server cannot be asked", async () => {
    health = { artifact_sync: false };
    expect(await pass()).toEqual({ scopes: 1, synced: 0, errors: [NEEDS_SYNC_UPDATE], active: 1 });
    health = { artifact_sync: true };
    vi.stubGlobal("fetch", async () =>
      Response.json({ error: "down for maintenance" }, { status: 503 }),
    );
    expect(await pass()).toEqual({
      scopes: 1,
      synced: 0,
      errors: ["down for maintenance"],
      active: null,
    });
  });

  it("stops without a session or for another account", async () => {
    await expect(pass(null)).rejects.toThrow(SIGN_IN_AGAIN);
    await expect(pass("someone-else")).rejects.toThrow(ACCOUNT_CHANGED);
    await expect(pass(IDS.operator, () => false)).resolves.toEqual({
      scopes: 1,
      synced: 0,
      errors: [],
      active: 0,
    });
  });

  it("waits 15 s while work is active or unknown, else 30 s, or 60 s when hidden", () => {
    expect([
      deviceSyncInterval(null, true),
      deviceSyncInterval(2, true),
      deviceSyncInterval(0, false),
      deviceSyncInterval(0, true),
    ]).toEqual([15_000, 15_000, 30_000, 60_000]);
  });
});
