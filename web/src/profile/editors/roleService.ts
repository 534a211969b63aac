// The role catalogue and the service that maps typed text to a standard title.

import type { BackendClient } from "../../shell/backendClient";
import { cleanRoleText, displayLabel, isGenericRole, NOT_A_ROLE_MESSAGE } from "./roleCanonical";

export type RoleSource = "existing" | "catalog" | "ai_match" | "ai_new" | "own_words";
export type RoleNote = "pending_review" | "limited" | "ai_unavailable" | "not_found";

export interface RolePick {
  target: string;
  label: string;
  family: string | null;
  source: RoleSource;
  typed: string | null;
  note: RoleNote | null;
}

export interface RoleOption {
  slug: string;
  label: string;
  family: string;
  target: string;
  match: "exact" | "chip" | "prefix" | "contains" | "popular";
}

export type Normalized = { pick: RolePick } | { refused: string };

const MATCHES = new Set(["exact", "chip", "prefix", "contains", "popular"]);
const SOURCES = new Set(["catalog", "ai_match", "ai_new", "own_words"]);
const NOTES = new Set(["pending_review", "limited", "ai_unavailable", "not_found"]);
const str = (v: unknown): string | null => (typeof v === "string" && v.trim() !== "" ? v : null);

export async function roleTypeaheadEnabled(client: BackendClient): Promise<boolean> {
  try {
    const { data, error } = await client.rpc("role_typeahead_enabled");
    return !error && data === true;
  } catch {
    return false;
  }
}

export async function searchRoles(client: BackendClient, query: string): Promise<RoleOption[]> {
  const { data, error } = await client.rpc("role_search", { p_q: query.slice(0, 80), p_limit: 8 });
  if (error) throw new Error(error.message);
  return (Array.isArray(data) ? data : []).flatMap((row: Record<string, unknown>) => {
    const option = {
      slug: str(row.slug),
      label: str(row.label),
      family: str(row.family),
      target: str(row.target_role),
      match: row.match,
    };
    if (
      !option.slug ||
      !option.label ||
      !option.family ||
      !option.target ||
      !MATCHES.has(String(option.match))
    )
      return [];
    return [option as RoleOption];
  });
}

export function ownWordsPick(text: string, note: RoleNote | null): Normalized {
  const cleaned = cleanRoleText(text);
  if (cleaned.length < 2 || !/\p{L}/u.test(cleaned) || isGenericRole(cleaned))
    return { refused: NOT_A_ROLE_MESSAGE };
  return {
    pick: {
      target: cleaned,
      label: cleaned,
      family: null,
      source: "own_words",
      typed: cleaned,
      note,
    },
  };
}

/** What the service made of a reply (or of its absence). */
export function pickFromReply(text: string, reply: unknown): Normalized {
  const body = reply && typeof reply === "object" ? (reply as Record<string, unknown>) : {};
  if (body.code === "NOT_A_ROLE") return { refused: NOT_A_ROLE_MESSAGE };
  const role =
    body.role && typeof body.role === "object" ? (body.role as Record<string, unknown>) : null;
  const target = role ? str(role.target) : null;
  if (body.ok === true && role && target) {
    const source = (SOURCES.has(String(role.via)) ? role.via : "own_words") as RoleSource;
    if (source === "own_words" && isGenericRole(target)) return { refused: NOT_A_ROLE_MESSAGE };
    const cleaned = cleanRoleText(text);
    return {
      pick: {
        target,
        label: str(role.label) ?? displayLabel(target),
        family: str(role.family),
        source,
        typed: cleaned || null,
        note: NOTES.has(String(role.note)) ? (role.note as RoleNote) : null,
      },
    };
  }
  return ownWordsPick(text, "ai_unavailable");
}

export async function normalizeTypedRole(client: BackendClient, text: string): Promise<Normalized> {
  if (isGenericRole(text)) return { refused: NOT_A_ROLE_MESSAGE };
  let reply: unknown = null;
  try {
    const { data, error } = await client.functions.invoke("normalize-role", {
      body: { text: text.slice(0, 200) },
    });
    if (error) {
      const response = (error as { context?: unknown }).context;
      if (response instanceof Response) reply = await response.json().catch(() => null);
    } else reply = data;
  } catch {
    reply = null;
  }
  return pickFromReply(text, reply);
}

export function pickNote(pick: RolePick): string | null {
  if (
    pick.source === "ai_match" &&
    pick.typed &&
    pick.typed.toLowerCase() !== pick.label.toLowerCase()
  ) {
    return `Matched from "${pick.typed}".`;
  }
  switch (pick.note) {
    case "pending_review":
      return "Saved in your words. New roles are checked against live postings first.";
    case "not_found":
      return "Saved in your words. We did not find a standard title for it.";
    case "limited":
    case "ai_unavailable":
      return "Saved in your words.";
    default:
      return null;
  }
}

export const existingPick = (target: string): RolePick => ({
  target,
  label: displayLabel(target),
  family: null,
  source: "existing",
  typed: null,
  note: null,
});
