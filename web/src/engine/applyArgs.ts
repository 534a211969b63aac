// The parameters of one worker "apply" run, key by key and in order, with the facts the runner
// reports about the partner logs. Preferences come from a file the user may have edited, so a
// member of the wrong type falls back to its default instead of reaching the worker.

import { autoAtsKind, autoCustomSitesFor } from "../ats/atsClassifier";
import { loadCustomAtsSites } from "../ats/atsCustomSites";
import type { CustomAtsSite } from "../ats/atsKinds";
import { backendClient, type BackendClient } from "../shell/backendClient";
import { buildSettings } from "../shell/buildSettings";
import { aiRelayUrl } from "../shell/hostedBackend";
import type { StaffingConnection } from "../partner/staffing";
import { tovrenClient } from "../partner/tovrenClient";
import {
  COVERAGE_RANGE,
  isPlainObject,
  readPreferences,
  usableCostLimit,
  type Preferences,
} from "../shell/preferences";
import { runtimeConfig, type RuntimeConfig } from "../shell/runtimeConfig";
import { settingsStore, type SettingsStore } from "../shell/settingsStore";
import type { ApplyArgs } from "./bridgeTypes";
import { dispatchSession, partnerDispatchSession, type DispatchSession } from "./dispatchSession";
import { appDataDir } from "./nativeBridge";
import { tileLaneWindow } from "./tileLaneWindow";
import { isUuid } from "./uuid";

export const SIGN_IN_AGAIN = "Sign in again to keep applying";

export type { StaffingConnection };

export type TovrenSkipReason =
  | "not-tovren-candidate"
  | "partner-unknown"
  | "no-external-id"
  | "no-session"
  | "recruiter-mismatch";

export interface StaffingSkip {
  connector: string;
  label: string;
  reason: "no-external-id" | "no-session";
}

export interface ApplyArgsBuild {
  args: ApplyArgs;
  operatorUserId: string;
  clientRunId: string;
  tovrenSkipReason?: TovrenSkipReason;
  tovrenSessionPresent?: boolean;
  tovrenRefreshFailed?: true;
  staffingSkip?: StaffingSkip;
  staffingRefreshFailed?: { connector: string };
}

export type CandidatePartner =
  { kind: "partner"; partnerCompanyId: string } | { kind: "none" } | { kind: "unknown" };

type Auth = Pick<BackendClient["auth"], "getSession" | "refreshSession">;

export interface ApplyArgsResolvers {
  showCost: boolean;
  resolveCandidatePartner(candidate: string): Promise<CandidatePartner>;
  resolveExternalId(candidate: string): Promise<string | null | undefined>;
  resolveCostInNotes(candidate: string): Promise<boolean>;
  resolveStaffingConnection(
    partnerCompanyId: string,
  ): Promise<StaffingConnection | null | undefined>;
  staffingAuth(connection: StaffingConnection): Auth;
}

/** The built-in partner's connector: its company id, backend and session. */
export interface BuiltInPartner {
  companyId: string | null;
  url: string;
  anonKey: string;
  auth: Auth | null;
  hasSession(): Promise<boolean>;
}

export const NO_BUILT_IN_PARTNER: BuiltInPartner = {
  companyId: null,
  url: "",
  anonKey: "",
  auth: null,
  hasSession: async () => false,
};

/** The compiled-in connector, when this build has one and names the partner's company. */
function builtInPartner(): BuiltInPartner {
  const client = tovrenClient;
  const companyId = buildSettings.builtInPartnerId?.trim() || null;
  if (!client || !companyId) return NO_BUILT_IN_PARTNER;
  return {
    companyId,
    url: buildSettings.tovrenUrl,
    anonKey: buildSettings.tovrenAnonKey,
    auth: client.auth,
    hasSession: async () => (await client.auth.getSession()).data.session !== null,
  };
}

/** What a build reads from the page; the tests hand in their own. */
export interface ApplyArgsEnv {
  store: SettingsStore;
  auth: Auth;
  runtime: RuntimeConfig;
  customSites(): Promise<CustomAtsSite[]>;
  appDataDir(): Promise<string>;
  backend: { url: string; anonKey: string };
  builtInPartner: BuiltInPartner;
  screen(): { width: number; height: number };
  now(): number;
  uuid(): string;
}

export const defaultApplyArgsEnv = (): ApplyArgsEnv => ({
  store: settingsStore,
  auth: backendClient.auth,
  runtime: runtimeConfig,
  customSites: () => loadCustomAtsSites(),
  appDataDir,
  backend: { url: buildSettings.backendUrl, anonKey: buildSettings.backendAnonKey },
  builtInPartner: builtInPartner(),
  screen: () => ({ width: window.screen.availWidth, height: window.screen.availHeight }),
  now: Date.now,
  uuid: () => crypto.randomUUID().toLowerCase(),
});

/** The Preferences members a run reads, each of the right type or its default. */
export function runPreferences(stored: unknown) {
  const p: Preferences = isPlainObject(stored) ? stored : { dry_run: false, max_cost_usd: 2 };
  const cost = p.max_cost_usd;
  const finite = (value: unknown): value is number =>
    typeof value === "number" && Number.isFinite(value);
  return {
    headless: p.headless === true,
    dryRun: typeof p.dry_run === "boolean" ? p.dry_run : false,
    atsAdaptersEnabled: typeof p.ats_adapters_enabled === "boolean" ? p.ats_adapters_enabled : true,
    // A ceiling of 0 or below (a cleared field of an earlier version) would stop every run.
    maxCostUsd: usableCostLimit(cost) ? cost : 2,
    claudePlan: p.claude_plan === true,
    generators: (showCost: boolean) => {
      const g: Record<string, unknown> = {};
      const coverage = p.min_coverage;
      if (finite(coverage) && coverage >= COVERAGE_RANGE.min && coverage <= COVERAGE_RANGE.max)
        g.minimum_coverage = coverage;
      if (typeof p.match_job_location === "boolean") g.match_job_location = p.match_job_location;
      if (typeof p.generate_cover_letter === "boolean")
        g.generate_cover_letter = p.generate_cover_letter;
      if (typeof p.letter_salutation === "string" && p.letter_salutation.trim() !== "")
        g.letter_salutation = p.letter_salutation.trim();
      if (showCost && typeof p.generation_model === "string" && p.generation_model.trim() !== "")
        g.model = p.generation_model.trim();
      if (finite(p.max_projects)) g.max_projects = p.max_projects;
      return g;
    },
  };
}

/** "2026-01-02T03-04-05-678Z": the ISO time with ":" and "." replaced for a folder name. */
export const runFolderTime = (ms: number): string =>
  new Date(ms).toISOString().replace(/[:.]/g, "-");

const blank = (value: unknown) => typeof value !== "string" || value.trim() === "";
const quietly = async <T>(read: () => Promise<T>, fallback: T): Promise<T> => {
  try {
    return await read();
  } catch {
    return fallback;
  }
};

export async function buildApplyArgs(
  link: string,
  candidate: string | null | undefined,
  expectedRecruiterId: string | null | undefined,
  resolvers: ApplyArgsResolvers,
  lane: { laneId: number; laneCount: number },
  jobId?: string | null,
  env: ApplyArgsEnv = defaultApplyArgsEnv(),
): Promise<ApplyArgsBuild> {
  const prefs = runPreferences(await quietly(() => readPreferences(env.store), undefined));
  const session = await dispatchSession(env.auth, env.now);
  if (!session || !session.access_token || !session.user.id) throw new Error(SIGN_IN_AGAIN);
  const operatorUserId = session.user.id;
  const profileUser = !blank(candidate) ? (candidate as string) : operatorUserId;

  const [region, applyModel, generationModel, icimsCanary, claudeAllowed, sites, dataDir] =
    await Promise.all([
      env.runtime.aiRelayRegion(),
      env.runtime.applyModel(),
      env.runtime.generationModel(),
      env.runtime.icimsCanaryEnabled(profileUser),
      env.runtime.claudePlanAllowed(operatorUserId),
      quietly(env.customSites, [] as CustomAtsSite[]),
      env.appDataDir(),
    ]);

  const clientRunId = env.uuid();
  const args: ApplyArgs = { client_run_id: clientRunId, url: link };
  const trimmedJobId = typeof jobId === "string" ? jobId.trim() : "";
  if (isUuid(trimmedJobId)) args.job_id = trimmedJobId;
  if (prefs.headless) args.headless = true;
  if (!prefs.headless && lane.laneCount > 1)
    args.window = tileLaneWindow(lane.laneId, lane.laneCount, env.screen());
  args.run_dir = `${dataDir}/runs/apply_${runFolderTime(env.now())}_${clientRunId.slice(0, 8)}`;
  args.chrome_user_data_dir =
    lane.laneId === 0
      ? `${dataDir}/chrome-profile`
      : `${dataDir}/chrome-profiles/lane-${lane.laneId}`;
  args.resume_cache_dir = `${dataDir}/.cache/resumes`;
  args.dry_run = prefs.dryRun;
  args.ats_adapters_enabled = prefs.atsAdaptersEnabled;
  if (applyModel) args.openai_model = applyModel;
  if (generationModel) args.generation_model = generationModel;
  args.max_cost_usd = resolvers.showCost ? prefs.maxCostUsd : 2;
  args.show_cost = resolvers.showCost;
  args.ai_relay = { base_url: aiRelayUrl(env.backend.url), token: session.access_token, region };
  args.profile_user_id = profileUser;
  args.generators = prefs.generators(resolvers.showCost);
  args.supabase = {
    url: env.backend.url,
    anon_key: env.backend.anonKey,
    access_token: session.access_token,
  };
  args.accepts_deferred = true;
  const custom = autoCustomSitesFor(link, sites);
  if (custom.length > 0) args.custom_ats_sites = custom;
  if (
    prefs.atsAdaptersEnabled &&
    autoAtsKind(link, sites, { icims: true }) === "icims" &&
    icimsCanary
  )
    args.icims = true;
  if (prefs.claudePlan && claudeAllowed) args.claude_plan = true;

  const build: ApplyArgsBuild = { args, operatorUserId, clientRunId };
  await attachPartnerLog(build, profileUser, expectedRecruiterId, resolvers, env);
  return build;
}

async function attachPartnerLog(
  build: ApplyArgsBuild,
  candidate: string,
  expectedRecruiterId: string | null | undefined,
  resolvers: ApplyArgsResolvers,
  env: ApplyArgsEnv,
): Promise<void> {
  const partner = await quietly<CandidatePartner>(
    () => resolvers.resolveCandidatePartner(candidate),
    { kind: "unknown" },
  );
  const builtIn = env.builtInPartner;
  const isBuiltIn =
    partner.kind === "partner" &&
    builtIn.companyId !== null &&
    partner.partnerCompanyId === builtIn.companyId;

  if (partner.kind === "partner" && !isBuiltIn) {
    const companyId = partner.partnerCompanyId;
    const connection = await quietly(() => resolvers.resolveStaffingConnection(companyId), null);
    if (connection && connection.partnerCompanyId === companyId) {
      const externalId = await quietly(() => resolvers.resolveExternalId(candidate), null);
      const skip = (reason: StaffingSkip["reason"]) => {
        build.tovrenSkipReason = "not-tovren-candidate";
        build.staffingSkip = { connector: connection.slug, label: connection.label, reason };
      };
      if (blank(externalId)) return skip("no-external-id");
      const session = await quietly(
        () =>
          partnerDispatchSession(
            `[staffing ${companyId}]`,
            env.now,
          )(resolvers.staffingAuth(connection)),
        null,
      );
      if (!session) return skip("no-session");
      const costInNotes = await quietly(() => resolvers.resolveCostInNotes(candidate), false);
      build.args.staffing_log = {
        partner_company_id: companyId,
        connector: connection.slug,
        label: connection.label,
        url: connection.url,
        anon_key: connection.anonKey,
        access_token: session.access_token,
        client_id: (externalId as string).trim(),
        team_member_id: session.user.id,
        include_cost_in_notes: costInNotes === true,
      };
      build.tovrenSkipReason = "not-tovren-candidate";
      if (session.source === "current-after-refresh-failure")
        build.staffingRefreshFailed = { connector: connection.slug };
      return;
    }
  }

  let session: DispatchSession | null = null;
  let externalId: string | null | undefined = null;
  let costInNotes = false;
  if (isBuiltIn && builtIn.auth) {
    const auth = builtIn.auth;
    session = await quietly(() => partnerDispatchSession("[tovren]", env.now)(auth), null);
  }
  if (isBuiltIn) {
    externalId = await quietly(() => resolvers.resolveExternalId(candidate), null);
    if (!blank(externalId) && session)
      costInNotes = await quietly(() => resolvers.resolveCostInNotes(candidate), false);
  }
  let reason: TovrenSkipReason | undefined;
  if (partner.kind === "unknown") reason = "partner-unknown";
  else if (!isBuiltIn) reason = "not-tovren-candidate";
  else if (blank(externalId)) reason = "no-external-id";
  else if (!session) reason = "no-session";
  else if (expectedRecruiterId && expectedRecruiterId !== session.user.id)
    reason = "recruiter-mismatch";

  if (reason) {
    build.tovrenSkipReason = reason;
    if (reason === "partner-unknown")
      build.tovrenSessionPresent = await quietly(() => builtIn.hasSession(), false);
    return;
  }
  build.args.tovren_log = {
    url: builtIn.url,
    anon_key: builtIn.anonKey,
    access_token: session!.access_token,
    client_id: (externalId as string).trim(),
    team_member_id: session!.user.id,
    include_cost_in_notes: costInNotes === true,
  };
  if (session!.source === "current-after-refresh-failure") build.tovrenRefreshFailed = true;
}
