// The readiness test the cloud transfer asks before it sends roles: the same candidate gate a
// local start passes, answering the readiness message when only a structural profile gap with
// the ready gate on stopped it.
import type { CandidateGate } from "../../engine/candidateGate";

export function cloudPreflight(gate: CandidateGate) {
  return async (candidate: string): Promise<boolean | string> => {
    const answer = await gate(candidate);
    if (answer.ok) return answer.candidate === candidate;
    if (answer.stop === "profile-missing-structural") {
      const readiness = gate.lastReadiness(candidate);
      if (readiness?.readyGate && readiness.message) return readiness.message;
    }
    return false;
  };
}
