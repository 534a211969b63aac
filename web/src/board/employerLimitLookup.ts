// Which of the board's posting links an employer refuses for now because it limits how often
// one person applies. Failures only mean no limit is shown.

import { backendClient, type BackendClient } from "../shell/backendClient";
import { procedures } from "../shell/hostedBackend";
import { chunked } from "./boardFences";

export interface EmployerLimitMark {
  blockedUntil: string | null;
}

const LINKS_PER_CALL = 200;

export async function lookupEmployerLimits(
  candidate: string | null,
  links: readonly (string | null | undefined)[],
  client: BackendClient = backendClient,
): Promise<Map<string, EmployerLimitMark>> {
  const out = new Map<string, EmployerLimitMark>();
  const distinct = [
    ...new Set(links.filter((l): l is string => typeof l === "string" && l.trim() !== "")),
  ];
  if (!candidate || distinct.length === 0) return out;
  for (const chunk of chunked(distinct, LINKS_PER_CALL)) {
    try {
      const { data, error } = await client.rpc(procedures.employerLimitLookup, {
        p_candidate: candidate,
        p_urls: chunk,
      });
      if (error || !Array.isArray(data)) continue;
      for (const row of data as Array<{ matched_url?: unknown; blocked_until?: unknown }>) {
        if (typeof row.matched_url !== "string" || out.has(row.matched_url)) continue;
        out.set(row.matched_url, {
          blockedUntil: typeof row.blocked_until === "string" ? row.blocked_until : null,
        });
      }
    } catch {
      // This chunk's cards carry no limit.
    }
  }
  return out;
}
