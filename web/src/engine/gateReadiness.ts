// The candidate gate's profile check: the candidate's profile row, their usable resume and the
// unlock switch, reduced to whether anything every application needs is missing.

import { BASELINE_REQUIREMENTS, missingRequirements, profileFacts } from "../board/profileFacts";
import { withTimeout } from "../partner/preStartCheck";
import { scopeFor } from "../partner/candidateScope";
import { PROFILE_COLUMN_LIST } from "../profile/profileRow";
import {
  computeReadiness,
  gateBlocks,
  gateMessage,
  readinessInput,
  type ReadinessGate,
} from "../profile/readiness";
import { findUsableResume } from "../documents/usableResume";
import { backendClient } from "../shell/backendClient";
import { runtimeConfig } from "../shell/runtimeConfig";
import type { GateReadiness } from "./candidateGate";

export const UNLOCK_SETTING_WAIT_MS = 1_500;

export async function readGateReadiness(candidate: string): Promise<GateReadiness | null> {
  try {
    const { data } = await backendClient.auth.getSession();
    const scope = scopeFor(data.session?.user.id ?? candidate, candidate);
    const [profile, resume, unlocks] = await Promise.all([
      backendClient
        .from("candidate_profiles")
        .select(PROFILE_COLUMN_LIST)
        .eq("user_id", scope.userId)
        .maybeSingle(),
      findUsableResume(backendClient, scope).catch(() => null),
      withTimeout(runtimeConfig.atsUnlocksEnabled(), UNLOCK_SETTING_WAIT_MS).catch(() => null),
    ]);
    if (profile.error) {
      console.warn("[queue] readiness profile read failed:", profile.error.message);
      return null;
    }
    if (!profile.data) return null;
    const row = profile.data as unknown as Record<string, unknown>;
    const hasResume = resume !== null;
    const facts = profileFacts(row, hasResume, null);
    const gate: ReadinessGate = {
      readiness: computeReadiness(readinessInput(row), hasResume),
      check: { facts, missing: missingRequirements(facts, BASELINE_REQUIREMENTS) },
      readyGateOn: unlocks !== null && !unlocks.timedOut && unlocks.value === true,
    };
    return {
      structural: gateBlocks(gate),
      message: gateMessage(gate),
      readyGate: gate.readyGateOn,
    };
  } catch (error) {
    console.warn("[queue] readiness read failed:", error);
    return null;
  }
}
