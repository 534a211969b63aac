// What the queue page hands the lane runner for each start: the candidate gate, the apply
// arguments with the partner facts they need, the worker call, the run-row writers and the
// built-in connector's recruiter.

import type { BookEntry } from "../../partner/book";
import { candidateCostInNotes } from "../../partner/costVisibility";
import { staffingClient, staffingConnectionFor } from "../../partner/staffing";
import { candidatePartner } from "../../partner/tenant";
import { tovrenClient } from "../../partner/tovrenClient";
import { backendClient } from "../../shell/backendClient";
import { buildSettings } from "../../shell/buildSettings";
import {
  buildApplyArgs,
  defaultApplyArgsEnv,
  NO_BUILT_IN_PARTNER,
  type ApplyArgsResolvers,
  type BuiltInPartner,
} from "../../engine/applyArgs";
import type { CandidateGate } from "../../engine/candidateGate";
import type { LaneRunnerDeps } from "../../engine/laneRunnerTypes";
import { applyToPosting } from "../../engine/nativeBridge";
import { logCrash, logRun } from "../records/runSync";

/** The built-in connector's recruiter: the user of its session, when it has one. */
export async function connectorUserId(): Promise<string | null> {
  if (!tovrenClient) return null;
  try {
    const { data } = await tovrenClient.auth.getSession();
    return data.session?.user.id ?? null;
  } catch {
    return null;
  }
}

const builtInPartner = (): BuiltInPartner =>
  tovrenClient
    ? {
        companyId: buildSettings.builtInPartnerId || null,
        url: buildSettings.tovrenUrl,
        anonKey: buildSettings.tovrenAnonKey,
        auth: tovrenClient.auth,
        hasSession: async () => (await connectorUserId()) !== null,
      }
    : NO_BUILT_IN_PARTNER;

export interface QueueDepsInputs {
  gate: CandidateGate;
  showCosts: boolean;
  /** The partner external id of a candidate (operator's list, remembered, or profile). */
  externalId(candidate: string): Promise<string | null>;
  /** Called before each build, for the draft notice. */
  beforeBuild(candidate: string): void;
}

export function queueRunnerDeps({
  gate,
  showCosts,
  externalId,
  beforeBuild,
}: QueueDepsInputs): LaneRunnerDeps {
  const resolvers: ApplyArgsResolvers = {
    showCost: showCosts,
    resolveCandidatePartner: (candidate) => candidatePartner(backendClient, candidate),
    resolveExternalId: externalId,
    resolveCostInNotes: (candidate) => candidateCostInNotes(backendClient, candidate),
    resolveStaffingConnection: (partnerCompanyId) => staffingConnectionFor(partnerCompanyId),
    staffingAuth: (connection) => staffingClient(connection).auth,
  };
  return {
    candidateGate: gate,
    buildArgs: (link, candidate, expectedRecruiterId, lane, jobId) => {
      beforeBuild(candidate);
      return buildApplyArgs(link, candidate, expectedRecruiterId, resolvers, lane, jobId, {
        ...defaultApplyArgsEnv(),
        builtInPartner: builtInPartner(),
      });
    },
    applyUrl: applyToPosting,
    logRun: (args, result, operatorUserId, extras, jobId) =>
      logRun(args, result, operatorUserId, extras, jobId),
    logCrash: (args, operatorUserId, jobId) => logCrash(args, operatorUserId, jobId),
    getExpectedRecruiterId: connectorUserId,
    // No popQueue: the runner's own taking notes the entry in its lane journal before the queue
    // is written, so a reload in between cannot leave a taken entry only in memory.
  };
}

/** The partner external id of a book entry, when the operator's list has one. */
export const bookExternalId = (book: readonly BookEntry[] | null, candidate: string) =>
  book?.find((entry) => entry.user_id === candidate)?.external_id?.trim() || null;
