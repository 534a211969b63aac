import { describe, expect, it, vi } from "vitest";
import { createRuntimeConfig } from "../shell/runtimeConfig";
import type { SettingsStore } from "../shell/settingsStore";
import {
  buildApplyArgs,
  SIGN_IN_AGAIN,
  type ApplyArgsEnv,
  type ApplyArgsResolvers,
} from "./applyArgs";
import { tileLaneWindow } from "./tileLaneWindow";

const NOW = Date.parse("2026-01-02T03:04:05.678Z");
const RUN_ID = "0f8fad5b-d9cb-469f-a165-70867728950e";

function memoryStore(values: Record<string, unknown>): SettingsStore {
  return {
    get: async (key) => values[key] as never,
    set: async (key, value) => void (values[key] = value),
    delete: async () => {},
    deleteAndSave: async () => {},
  };
}

interface Setup {
  config?: unknown;
  runtime?: Record<string, unknown>;
  expiresIn?: number;
  refresh?: "ok" | "fails";
}

function env({ config, runtime = {}, expiresIn = 3_600, refresh = "ok" }: Setup = {}) {
  const current = {
    access_token: "tok-current",
    expires_at: Math.floor(NOW / 1000) + expiresIn,
    user: { id: "op-1" },
  };
  const auth = {
    getSession: vi.fn(async () => ({ data: { session: current }, error: null })),
    refreshSession: vi.fn(async () =>
      refresh === "ok"
        ? {
            data: {
              session: {
                ...current,
                access_token: "tok-new",
                expires_at: current.expires_at + 3_600,
              },
            },
            error: null,
          }
        : { data: { session: null }, error: new Error("offline") },
    ),
  };
  const e: ApplyArgsEnv = {
    store: memoryStore(config === undefined ? {} : { config }),
    auth: auth as never,
    runtime: createRuntimeConfig(async (key) => ({
      data: key in runtime ? { value: runtime[key] } : null,
      error: null,
    })),
    customSites: async () => [
      { host: "careers.acme.com", posting_path: "^/", apply_mode: "auto", needs_mailbox: false },
    ],
    appDataDir: async () => "/data",
    backend: { url: "http://backend.test/", anonKey: "anon" },
    builtInPartner: {
      companyId: null,
      url: "",
      anonKey: "",
      auth: null,
      hasSession: async () => false,
    },
    screen: () => ({ width: 1_920, height: 1_040 }),
    now: () => NOW,
    uuid: () => RUN_ID,
  };
  return { env: e, auth };
}

const resolvers = (showCost = true): ApplyArgsResolvers => ({
  showCost,
  resolveCandidatePartner: async () => ({ kind: "none" }),
  resolveExternalId: async () => null,
  resolveCostInNotes: async () => false,
  resolveStaffingConnection: async () => null,
  staffingAuth: () => {
    throw new Error("not used");
  },
});

const build = (
  setup: Setup,
  lane = { laneId: 0, laneCount: 1 },
  jobId?: string,
  url = "https://jobs.lever.co/acme/1",
  show = true,
) => {
  const { env: e, auth } = env(setup);
  return { promise: buildApplyArgs(url, "cand-1", null, resolvers(show), lane, jobId, e), auth };
};

describe("buildApplyArgs", () => {
  it("builds every key in order from stored Preferences", async () => {
    const { promise } = build(
      {
        config: {
          dry_run: true,
          ats_adapters_enabled: false,
          max_cost_usd: 3.5,
          min_coverage: 80,
          generate_cover_letter: false,
          letter_salutation: "  Dear team ",
          generation_model: " gen-x ",
          claude_plan: true,
        },
        runtime: {
          apply_model: " agent-1 ",
          ai_relay_region: "eu-west-2",
          claude_plan_operators: { user_ids: ["op-1"] },
        },
      },
      { laneId: 1, laneCount: 2 },
      " 6F9619FF-8B86-4011-B42D-00C04FC964FF ",
      "https://careers.acme.com/jobs/1",
    );
    const { args, operatorUserId, clientRunId, tovrenSkipReason } = await promise;
    expect({ operatorUserId, clientRunId, tovrenSkipReason }).toEqual({
      operatorUserId: "op-1",
      clientRunId: RUN_ID,
      tovrenSkipReason: "not-tovren-candidate",
    });
    expect(Object.keys(args)).toEqual([
      "client_run_id",
      "url",
      "job_id",
      "window",
      "run_dir",
      "chrome_user_data_dir",
      "resume_cache_dir",
      "dry_run",
      "ats_adapters_enabled",
      "openai_model",
      "max_cost_usd",
      "show_cost",
      "ai_relay",
      "profile_user_id",
      "generators",
      "supabase",
      "accepts_deferred",
      "custom_ats_sites",
      "claude_plan",
    ]);
    expect(args).toMatchObject({
      job_id: "6F9619FF-8B86-4011-B42D-00C04FC964FF",
      window: { x: 48, y: 48, width: 1_100, height: 800 },
      run_dir: "/data/runs/apply_2026-01-02T03-04-05-678Z_0f8fad5b",
      chrome_user_data_dir: "/data/chrome-profiles/lane-1",
      resume_cache_dir: "/data/.cache/resumes",
      dry_run: true,
      ats_adapters_enabled: false,
      openai_model: "agent-1",
      max_cost_usd: 3.5,
      ai_relay: {
        base_url: "http://backend.test/functions/v1/ai-relay/v1",
        token: "tok-current",
        region: "eu-west-2",
      },
      profile_user_id: "cand-1",
      generators: {
        minimum_coverage: 80,
        generate_cover_letter: false,
        letter_salutation: "Dear team",
        model: "gen-x",
      },
      supabase: { url: "http://backend.test/", anon_key: "anon", access_token: "tok-current" },
      accepts_deferred: true,
      claude_plan: true,
    });
  });

  it.each([
    [
      "wrong types",
      {
        dry_run: "yes",
        ats_adapters_enabled: 0,
        max_cost_usd: "5",
        letter_salutation: "   ",
        headless: "true",
      },
    ],
    ["a negative cost", { max_cost_usd: -1, dry_run: null }],
    ["a cost of 0", { max_cost_usd: 0 }],
    ["values above the ranges", { max_cost_usd: 11, min_coverage: 150 }],
    ["an infinite cost", { max_cost_usd: Number.POSITIVE_INFINITY }],
    ["no object", "garbage"],
    ["nothing stored", undefined],
  ])("falls back to the defaults for %s", async (_name, config) => {
    const { args } = await build({ config }).promise;
    expect(args).toMatchObject({
      dry_run: false,
      ats_adapters_enabled: true,
      max_cost_usd: 2,
      generators: {},
    });
    expect(args).not.toHaveProperty("headless");
    expect(args.generators).not.toHaveProperty("minimum_coverage");
  });

  it("sends 2 as the cost limit when costs are hidden, and no window for one lane or headless runs", async () => {
    const { args } = await build(
      { config: { max_cost_usd: 7, generation_model: "g" } },
      undefined,
      "12345",
      undefined,
      false,
    ).promise;
    expect(args).toMatchObject({
      max_cost_usd: 2,
      chrome_user_data_dir: "/data/chrome-profile",
      generators: {},
    });
    expect(args).not.toHaveProperty("window");
    expect(args).not.toHaveProperty("job_id");
    const headless = await build({ config: { headless: true } }, { laneId: 0, laneCount: 3 })
      .promise;
    expect(headless.args).toMatchObject({ headless: true });
    expect(headless.args).not.toHaveProperty("window");
    const region = await build({ runtime: { ai_relay_region: "EU-west" } }).promise;
    expect(region.args.ai_relay).toMatchObject({ region: "us-east-1" });
  });

  it.each([
    ["40 minutes left: refreshed", 2_400, "ok", "tok-new"],
    ["40 minutes left, refresh fails: still used", 2_400, "fails", "tok-current"],
    ["30 minutes left, refresh fails: stops", 1_800, "fails", null],
    ["an hour left: used as it is", 3_600, "fails", "tok-current"],
  ] as const)("session with %s", async (_name, expiresIn, refresh, token) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const { promise } = build({ expiresIn, refresh });
    if (token === null) await expect(promise).rejects.toThrow(SIGN_IN_AGAIN);
    else expect((await promise).args.supabase).toMatchObject({ access_token: token });
    vi.restoreAllMocks();
  });
});

describe("partner logs", () => {
  const connection = {
    partnerCompanyId: "p-2",
    kind: "staffing_os" as const,
    slug: "acme-staff",
    label: "Acme Staffing",
    url: "http://p.test",
    anonKey: "pk",
  };
  const partnerAuth = (expiresIn: number) => ({
    getSession: async () => ({
      data: {
        session: {
          access_token: "ptok",
          expires_at: Math.floor(NOW / 1000) + expiresIn,
          user: { id: "recruiter-1" },
        },
      },
      error: null,
    }),
    refreshSession: async () => ({ data: { session: null }, error: new Error("down") }),
  });

  it.each([
    [
      "no external id",
      null,
      3_600,
      {
        staffingSkip: { connector: "acme-staff", label: "Acme Staffing", reason: "no-external-id" },
      },
    ],
    [
      "no session",
      " ext-9 ",
      30,
      { staffingSkip: { connector: "acme-staff", label: "Acme Staffing", reason: "no-session" } },
    ],
    [
      "a session after a failed refresh",
      " ext-9 ",
      600,
      { staffingRefreshFailed: { connector: "acme-staff" } },
    ],
  ])("a staffing candidate with %s", async (_name, externalId, expiresIn, facts) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const { env: e } = env();
    const built = await buildApplyArgs(
      "https://jobs.lever.co/acme/1",
      "cand-1",
      null,
      {
        ...resolvers(),
        resolveCandidatePartner: async () => ({ kind: "partner", partnerCompanyId: "p-2" }),
        resolveExternalId: async () => externalId,
        resolveCostInNotes: async () => true,
        resolveStaffingConnection: async () => connection,
        staffingAuth: () => partnerAuth(expiresIn) as never,
      },
      { laneId: 0, laneCount: 1 },
      null,
      e,
    );
    expect(built).toMatchObject({ tovrenSkipReason: "not-tovren-candidate", ...facts });
    if ("staffingSkip" in facts) expect(built.args).not.toHaveProperty("staffing_log");
    else
      expect(built.args.staffing_log).toEqual({
        partner_company_id: "p-2",
        connector: "acme-staff",
        label: "Acme Staffing",
        url: "http://p.test",
        anon_key: "pk",
        access_token: "ptok",
        client_id: "ext-9",
        team_member_id: "recruiter-1",
        include_cost_in_notes: true,
      });
    vi.restoreAllMocks();
  });

  it.each([
    ["attaches the log", "recruiter-1", undefined],
    ["stops on another recruiter", "recruiter-2", "recruiter-mismatch"],
  ])("a built-in partner candidate %s", async (_name, expected, reason) => {
    const { env: e } = env();
    e.builtInPartner = {
      companyId: "tov",
      url: "http://tov.test",
      anonKey: "tk",
      auth: partnerAuth(3_600) as never,
      hasSession: async () => true,
    };
    const built = await buildApplyArgs(
      "https://jobs.lever.co/acme/1",
      "cand-1",
      expected,
      {
        ...resolvers(),
        resolveCandidatePartner: async () => ({ kind: "partner", partnerCompanyId: "tov" }),
        resolveExternalId: async () => "ext-1",
      },
      { laneId: 0, laneCount: 1 },
      null,
      e,
    );
    expect(built.tovrenSkipReason).toBe(reason);
    expect("tovren_log" in built.args).toBe(reason === undefined);
  });

  it("reports an unreadable partner with whether the connector has a session", async () => {
    const { env: e } = env();
    e.builtInPartner = { ...e.builtInPartner, hasSession: async () => true };
    const built = await buildApplyArgs(
      "https://jobs.lever.co/acme/1",
      "cand-1",
      null,
      { ...resolvers(), resolveCandidatePartner: async () => Promise.reject(new Error("x")) },
      { laneId: 0, laneCount: 1 },
      null,
      e,
    );
    expect(built).toMatchObject({
      tovrenSkipReason: "partner-unknown",
      tovrenSessionPresent: true,
    });
  });
});

describe("tileLaneWindow", () => {
  it.each([
    [0, 2, 1_920, 1_040, { x: 0, y: 0, width: 1_100, height: 800 }],
    [1, 2, 1_920, 1_040, { x: 48, y: 48, width: 1_100, height: 800 }],
    [3, 4, 2_560, 1_600, { x: 1_280, y: 800, width: 1_280, height: 800 }],
    [9, 4, 2_560, 1_600, { x: 1_280, y: 800, width: 1_280, height: 800 }],
    [2, 3, 1_000, 700, { x: 0, y: 0, width: 1_000, height: 700 }],
  ])("lane %i of %i on %ix%i", (lane, count, width, height, box) => {
    expect(tileLaneWindow(lane, count, { width, height })).toEqual(box);
  });
});
