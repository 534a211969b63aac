// How many of the candidate's live matches each application system holds, for the unlock
// strip: the cached procedure first, the counting one on a miss, within 1.5 s for both.

import { backendClient, type BackendClient } from "../shell/backendClient";
import { procedures } from "../shell/hostedBackend";
import { ATS_KINDS } from "./atsKinds";
import type { BoardFences } from "../board/boardFences";
import type { SupplyRow } from "../board/unlockLine";

export const SUPPLY_TIMEOUT_MS = 1_500;

export type SupplyAnswer =
  { rows: SupplyRow[]; timedOut: false } | { rows: null; reason: string; timedOut: boolean };

const isTimeout = (text: string, fired: boolean) =>
  fired || /^(TimeoutError|AbortError)/.test(text);

export function supplyRowsOf(reply: unknown): SupplyRow[] | null {
  if (!Array.isArray(reply)) return null;
  const rows: SupplyRow[] = [];
  for (const entry of reply as Array<Record<string, unknown>>) {
    if (typeof entry !== "object" || entry === null) continue;
    const n = typeof entry.n === "string" && /^\d+$/.test(entry.n) ? Number(entry.n) : entry.n;
    if (typeof entry.board_ats !== "string" || typeof entry.auto !== "boolean") continue;
    if (typeof n !== "number" || !Number.isSafeInteger(n) || n < 0) continue;
    rows.push({ ats: entry.board_ats, auto: entry.auto, n });
  }
  return reply.length > 0 && rows.length === 0 ? null : rows;
}

export async function readAtsSupply(
  candidate: string,
  fences: Pick<BoardFences, "eligibleForUsPersonRole" | "passedJobIds" | "clearanceIneligible">,
  client: BackendClient = backendClient,
): Promise<SupplyAnswer> {
  const all = ATS_KINDS.map((k) => k.value);
  const args = {
    p_user_id: candidate,
    p_ats_types: all,
    p_board_ats: all,
    p_remote: null,
    p_levels: null,
    p_sponsorship: "any",
    p_us_person_ineligible: fences.eligibleForUsPersonRole === false,
    p_excluded_job_ids: fences.passedJobIds.length > 0 ? fences.passedJobIds : null,
    p_clearance_ineligible: fences.clearanceIneligible,
  };
  const abort = new AbortController();
  let fired = false;
  const timer = setTimeout(() => {
    fired = true;
    abort.abort();
  }, SUPPLY_TIMEOUT_MS);
  const failed = (text: string): SupplyAnswer => ({
    rows: null,
    reason: text,
    timedOut: isTimeout(text, fired),
  });
  try {
    const cached = await client.rpc(procedures.atsSupplyCached, args).abortSignal(abort.signal);
    if (cached.error) return failed(cached.error.message);
    const answer = cached.data as { state?: unknown; rows?: unknown } | null;
    let reply: unknown;
    let procedure: string = procedures.atsSupplyCached;
    if (answer && answer.state === "miss") {
      const counted = await client.rpc(procedures.boardAtsCounts, args).abortSignal(abort.signal);
      if (counted.error) return failed(counted.error.message);
      reply = counted.data;
      procedure = procedures.boardAtsCounts;
    } else if (
      answer &&
      (answer.state === "fresh" || answer.state === "stale") &&
      Array.isArray(answer.rows)
    ) {
      reply = answer.rows;
    } else {
      return failed("ats_supply_cached answered denied or something that does not read");
    }
    const rows = supplyRowsOf(reply);
    return rows ? { rows, timedOut: false } : failed(`${procedure} answered rows that do not read`);
  } catch (error) {
    const text = error instanceof Error ? `${error.name}: ${error.message}` : String(error);
    return failed(text);
  } finally {
    clearTimeout(timer);
  }
}
