// How a save of profile fields reaches the backend. The candidate writes their own row; an
// operator writes through the procedures that check their right to the candidate. The decision
// is a pure plan, carried out afterwards.

import type { CandidateScope } from "../partner/candidateScope";
import type { BackendClient } from "../shell/backendClient";
import { uniqueSkills } from "./profileLists";
import type { CandidateProfileRow } from "./profileRow";
import { SECTION_COLUMNS } from "./profileSections";

export type ProfileFields = Record<string, unknown>;

export type SavePlan =
  | { kind: "own"; payload: ProfileFields }
  | { kind: "contact"; email: string }
  | { kind: "patch"; fields: ProfileFields; email: string | null }
  | { kind: "refuse"; message: string };

export const EMAIL_REQUIRED = "An email address is required and cannot be cleared.";
export const NOTHING_TO_SAVE = "Nothing to save.";

/**
 * The flat skills list follows the groups on every route, so every other reader of the row (the
 * worker, the board, other devices) sees the same skills this page shows.
 */
function withDerivedSkills(fields: ProfileFields): ProfileFields {
  return "skill_groups" in fields
    ? { ...fields, skills: uniqueSkills(fields.skill_groups) }
    : fields;
}

export function planSave(fields: ProfileFields, scope: CandidateScope): SavePlan {
  const payload = withDerivedSkills(fields);
  if (scope.enforcedBy === "session") return { kind: "own", payload };
  const kept: ProfileFields = {};
  let email: string | null = null;
  for (const [column, value] of Object.entries(payload)) {
    if (column === "email") {
      email = typeof value === "string" ? value.trim() : "";
      if (email === "") return { kind: "refuse", message: EMAIL_REQUIRED };
    } else if (SECTION_COLUMNS.has(column)) {
      kept[column] = value;
    }
  }
  const hasFields = Object.keys(kept).length > 0;
  if (!hasFields && email === null) return { kind: "refuse", message: NOTHING_TO_SAVE };
  if (!hasFields) return { kind: "contact", email: email! };
  return { kind: "patch", fields: kept, email };
}

/** What the backend derives from a write, so the row must be read again rather than merged. */
export function needsReread(fields: ProfileFields, row: CandidateProfileRow): boolean {
  const differs = (column: string) =>
    column in fields && (fields[column] ?? null) !== (row[column] ?? null);
  return (
    differs("current_city") || differs("current_postal_code") || "target_seniority_bands" in fields
  );
}

/**
 * The row after a write that needed no re-read: the written fields over the old row. `skills`
 * follows the groups only when the write carried groups: a row with flat skills and no groups
 * keeps its list through a save of another section.
 */
export function mergeSaved(row: CandidateProfileRow, plan: SavePlan): CandidateProfileRow {
  if (plan.kind === "refuse") return row;
  if (plan.kind === "contact") return { ...row, email: plan.email };
  const written = plan.kind === "own" ? plan.payload : plan.fields;
  const next = { ...row, ...written } as CandidateProfileRow;
  if ("skill_groups" in written) next.skills = uniqueSkills(next.skill_groups);
  if (plan.kind === "patch" && plan.email !== null) next.email = plan.email;
  return next;
}

export interface SaveContext {
  client: BackendClient;
  scope: CandidateScope;
  row: CandidateProfileRow;
  sessionEmail: string | null;
}

async function setContact(client: BackendClient, candidate: string, email: string) {
  const { error } = await client.rpc("partner_set_candidate_contact", {
    p_candidate: candidate,
    p_patch: { email },
    p_source: "desktop",
  });
  if (error) throw error;
}

/**
 * Carries out a plan; throws the backend's error (or the refusal's message). Resolves
 * "inserted" when the candidate's first save created their row.
 */
export async function executeSave(
  plan: SavePlan,
  { client, scope, row, sessionEmail }: SaveContext,
): Promise<"written" | "inserted"> {
  switch (plan.kind) {
    case "refuse":
      throw new Error(plan.message);
    case "own": {
      const updated = await client
        .from("candidate_profiles")
        .update(plan.payload)
        .eq("user_id", row.user_id)
        .select("user_id");
      if (updated.error) throw updated.error;
      if ((updated.data ?? []).length > 0) return "written";
      const given = plan.payload.email;
      const email =
        (typeof given === "string" && given.trim() !== "" ? given : null) ??
        row.email ??
        sessionEmail ??
        "";
      const inserted = await client
        .from("candidate_profiles")
        .insert({ ...plan.payload, user_id: row.user_id, email });
      if (inserted.error) throw inserted.error;
      return "inserted";
    }
    case "contact":
      await setContact(client, scope.userId, plan.email);
      return "written";
    case "patch": {
      const { error } = await client.rpc("profile_patch", {
        p_user: scope.userId,
        p_fields: plan.fields,
        p_source: "desktop",
      });
      if (error) throw error;
      if (plan.email !== null) await setContact(client, scope.userId, plan.email);
      return "written";
    }
  }
}

const chains = new Map<string, Promise<unknown>>();

/**
 * Saves of one candidate run one after another, so two saves started together (a double click,
 * two editors) never interleave their writes: the later one lands whole, after the earlier.
 */
export function serialized<T>(candidate: string, work: () => Promise<T>): Promise<T> {
  const before = chains.get(candidate) ?? Promise.resolve();
  const run = before.then(work, work);
  const tail = run.then(
    () => undefined,
    () => undefined,
  );
  chains.set(candidate, tail);
  void tail.then(() => {
    if (chains.get(candidate) === tail) chains.delete(candidate);
  });
  return run;
}
