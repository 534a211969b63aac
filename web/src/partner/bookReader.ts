// Reads an operator's book from the backend: a recruiter's active assignments and their
// candidates' profiles, or a partner admin's whole company in one procedure call.

import type { BackendClient } from "../shell/backendClient";
import { backendErrorCodes, hasErrorCode, procedures, tables } from "../shell/hostedBackend";
import type { PartnerMembership } from "./accountMode";
import {
  activeAssignmentIds,
  bookFromAssignments,
  bookFromPartnerRows,
  type AssignmentRow,
  type BookEntry,
  type BookProfileRow,
  type PartnerCandidateRow,
} from "./book";

export type BookRead = { ok: true; book: BookEntry[] } | { ok: false };

export const BOOK_LIMIT = 1000;

const messageOf = (error: unknown) => (error as { message?: unknown })?.message ?? error;

async function readRecruiterBook(
  client: BackendClient,
  membership: PartnerMembership,
): Promise<BookRead> {
  const assignments = await client
    .from(tables.recruiterAssignments)
    .select("candidate_user_id, is_active, assigned_at")
    .eq("recruiter_member_id", membership.memberId)
    .eq("is_active", true);
  if (assignments.error) {
    console.warn("[useBook] recruiter_assignments read failed:", messageOf(assignments.error));
    return { ok: false };
  }
  const rows = (assignments.data ?? []) as AssignmentRow[];
  const ids = activeAssignmentIds(rows);
  if (ids.length === 0) return { ok: true, book: [] };
  const profiles = await client
    .from(tables.candidateProfiles)
    .select(
      "user_id, first_name, last_name, email, operating_mode, partner_external_id, portal_intake:onboarding_state->>portal_intake",
    )
    .in("user_id", ids);
  if (profiles.error) {
    console.warn("[useBook] candidate_profiles read failed:", messageOf(profiles.error));
    return { ok: false };
  }
  return { ok: true, book: bookFromAssignments(rows, (profiles.data ?? []) as BookProfileRow[]) };
}

/**
 * Reads books for one page's life. Older backends do not know the `p_counts` parameter; after
 * the first refusal it is left out for the rest of the page's life.
 */
export function createBookReader() {
  let acceptsCounts = true;

  async function readPartnerBook(client: BackendClient): Promise<BookRead> {
    const call = () =>
      client.rpc(procedures.partnerCandidates, {
        p_recruiter: null,
        p_unassigned: false,
        p_search: null,
        p_mode: null,
        p_tag: null,
        p_limit: BOOK_LIMIT,
        p_offset: 0,
        ...(acceptsCounts ? { p_counts: false } : {}),
      });
    let answer = await call();
    if (acceptsCounts && hasErrorCode(answer.error, backendErrorCodes.functionNotInSchemaCache)) {
      acceptsCounts = false;
      answer = await call();
    }
    if (answer.error) {
      console.warn("[useBook] partner_candidates read failed:", messageOf(answer.error));
      return { ok: false };
    }
    const rows = (answer.data as { rows?: unknown } | null)?.rows;
    return {
      ok: true,
      book: bookFromPartnerRows(Array.isArray(rows) ? (rows as PartnerCandidateRow[]) : []),
    };
  }

  return async function readBook(
    client: BackendClient,
    membership: PartnerMembership | null,
  ): Promise<BookRead> {
    if (!membership) return { ok: true, book: [] };
    return membership.role === "recruiter"
      ? readRecruiterBook(client, membership)
      : readPartnerBook(client);
  };
}

export const readBook = createBookReader();
