// Follows the book's tables while a membership exists: a recruiter's own assignments, or for
// a partner admin every assignment and every candidate profile. Notifications go through one
// coalesced refresher, so at most one read runs and one waits.

import { useMemo, useRef } from "react";
import { tables } from "../shell/hostedBackend";
import { useLiveTable, type LiveClient, type LiveStatus } from "../shell/useLiveTable";
import type { PartnerMembership } from "./accountMode";
import { coalescedRefresher } from "./coalescedRefresher";

export function combinedLiveStatus(statuses: readonly (LiveStatus | null)[]): LiveStatus {
  const enabled = statuses.filter((status): status is LiveStatus => status !== null);
  if (enabled.length === 0) return "off";
  return enabled.every((status) => status === "live") ? "live" : "delayed";
}

export function useBookLive(
  membership: PartnerMembership | null,
  refresh: () => Promise<unknown>,
  client?: LiveClient,
): LiveStatus {
  const latestRefresh = useRef(refresh);
  latestRefresh.current = refresh;
  const trigger = useMemo(() => coalescedRefresher(() => latestRefresh.current()), []);
  const recruiter = membership?.role === "recruiter";
  const admin = membership !== null && !recruiter;

  const assignments = useLiveTable({
    table: tables.recruiterAssignments,
    filter: recruiter ? `recruiter_member_id=eq.${membership.memberId}` : undefined,
    enabled: membership !== null,
    onChange: (reason) => void trigger(reason).catch(() => undefined),
    ...(client ? { client } : {}),
  });
  const profiles = useLiveTable({
    table: tables.candidateProfiles,
    enabled: admin,
    onChange: (reason) => void trigger(reason).catch(() => undefined),
    ...(client ? { client } : {}),
  });
  return combinedLiveStatus([membership !== null ? assignments : null, admin ? profiles : null]);
}
