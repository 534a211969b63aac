// The candidate's application inbox, the employer-site accounts the worker made, and the one
// application password per candidate. The reads never return a password; only the reveal
// procedures do, and a revealed value lives in page state alone.

import type { BackendClient } from "../shell/backendClient";
import { siteAddress } from "../shell/buildSettings";

export type MailboxState = "none" | "pending" | "active" | "expired" | "revoked";

export interface MailboxStatus {
  status: MailboxState;
  email: string | null;
  connected_at: string | null;
  expired_at: string | null;
}

export const EMPTY_MAILBOX: MailboxStatus = Object.freeze({
  status: "none",
  email: null,
  connected_at: null,
  expired_at: null,
});

export interface EmployerAccount {
  id: string;
  ats: string | null;
  tenant_host: string | null;
  login_email: string | null;
  status: string | null;
  created_at: string | null;
  confirmed_at: string | null;
  password_source: string | null;
  candidate_password_version: number | null;
}

export interface ApplicationPasswordMeta {
  candidate_user_id: string;
  version: number;
  source: "generated" | "set";
  set_by_user_id: string | null;
  set_by_run_id: string | null;
  created_at: string;
  updated_at: string;
}

const STATES = new Set(["none", "pending", "active", "expired", "revoked"]);
const text = (v: unknown): string | null => (typeof v === "string" ? v : null);

function logged(table: string, error: { code?: string; message?: string }) {
  console.warn(
    `[mailbox] ${table} read failed (${error.code || "no code"}): ${error.message ?? ""}`,
  );
}

export async function readMailbox(
  client: BackendClient,
  candidate: string,
): Promise<MailboxStatus> {
  try {
    const { data, error } = await client
      .from("candidate_mailboxes")
      .select("status,email,connected_at,expired_at")
      .eq("candidate_user_id", candidate)
      .limit(1)
      .maybeSingle();
    if (error) {
      logged("candidate_mailboxes", error);
      return EMPTY_MAILBOX;
    }
    const row = data as Record<string, unknown> | null;
    if (!row || !STATES.has(String(row.status))) return EMPTY_MAILBOX;
    return {
      status: row.status as MailboxState,
      email: text(row.email),
      connected_at: text(row.connected_at),
      expired_at: text(row.expired_at),
    };
  } catch {
    return EMPTY_MAILBOX;
  }
}

export async function listEmployerAccounts(
  client: BackendClient,
  candidate: string,
): Promise<EmployerAccount[]> {
  try {
    const { data, error } = await client
      .from("candidate_ats_accounts")
      .select(
        "id,ats,tenant_host,login_email,status,created_at,confirmed_at,password_source,candidate_password_version",
      )
      .eq("candidate_user_id", candidate)
      .order("created_at", { ascending: false });
    if (error) {
      logged("candidate_ats_accounts", error);
      return [];
    }
    return ((data ?? []) as Record<string, unknown>[]).map((row) => ({
      id: String(row.id),
      ats: text(row.ats),
      tenant_host: text(row.tenant_host),
      login_email: text(row.login_email),
      status: text(row.status),
      created_at: text(row.created_at),
      confirmed_at: text(row.confirmed_at),
      password_source: text(row.password_source),
      candidate_password_version:
        typeof row.candidate_password_version === "number" ? row.candidate_password_version : null,
    }));
  } catch {
    return [];
  }
}

export async function readPasswordMeta(
  client: BackendClient,
  candidate: string,
): Promise<ApplicationPasswordMeta | null> {
  try {
    const { data, error } = await client
      .from("candidate_ats_passwords")
      .select("candidate_user_id,version,source,set_by_user_id,set_by_run_id,created_at,updated_at")
      .eq("candidate_user_id", candidate)
      .limit(1)
      .maybeSingle();
    if (error) {
      logged("candidate_ats_passwords", error);
      return null;
    }
    const row = data as Record<string, unknown> | null;
    if (!row || typeof row.candidate_user_id !== "string" || typeof row.version !== "number")
      return null;
    if (row.source !== "generated" && row.source !== "set") return null;
    return {
      candidate_user_id: row.candidate_user_id,
      version: row.version,
      source: row.source,
      set_by_user_id: text(row.set_by_user_id),
      set_by_run_id: text(row.set_by_run_id),
      created_at: text(row.created_at) ?? "",
      updated_at: text(row.updated_at) ?? "",
    };
  } catch {
    return null;
  }
}

const NO_PASSWORD = "No application password is set yet.";

function failure(error: { code?: string; message?: string }, passwordCall: boolean): Error {
  if (error.code === "42501") return new Error("You do not have access to this candidate.");
  if (error.code === "P0002" && passwordCall) return new Error(NO_PASSWORD);
  return new Error(error.message || "That did not work.");
}

export async function revealApplicationPassword(
  client: BackendClient,
  candidate: string,
): Promise<string> {
  const { data, error } = await client.rpc("candidate_ats_password_reveal", {
    p_candidate_user_id: candidate,
  });
  if (error) throw failure(error, true);
  if (typeof data !== "string" || data === "") throw new Error(NO_PASSWORD);
  return data;
}

export async function setApplicationPassword(
  client: BackendClient,
  candidate: string,
  password: string,
): Promise<{ version: number; source: "generated" | "set" }> {
  const { data, error } = await client.rpc("candidate_ats_password_set", {
    p_candidate_user_id: candidate,
    p_password: password,
  });
  if (error) throw failure(error, true);
  const row = (Array.isArray(data) ? data[0] : data) as Record<string, unknown> | null | undefined;
  if (
    !row ||
    typeof row.out_version !== "number" ||
    (row.out_source !== "generated" && row.out_source !== "set")
  ) {
    throw new Error("The password did not save. Try again.");
  }
  return { version: row.out_version, source: row.out_source };
}

export async function revealAccountPassword(
  client: BackendClient,
  account: string,
): Promise<string> {
  const { data, error } = await client.rpc("ats_account_reveal", { p_account: account });
  if (error) throw failure(error, false);
  if (typeof data !== "string" || data === "")
    throw new Error("No password stored for this account.");
  return data;
}

export async function adoptApplicationPassword(
  client: BackendClient,
  account: string,
): Promise<void> {
  const { error } = await client.rpc("ats_account_adopt_candidate_password", {
    p_account: account,
  });
  if (error) throw failure(error, false);
}

export const mailboxConnectUrl = (candidate: string) =>
  siteAddress(`/connect/mailbox/${encodeURIComponent(candidate)}`);

export const isMailboxActive = (status: MailboxStatus | null | undefined) =>
  status?.status === "active";

/** The application-password rules, each met or not. */
export const PASSWORD_RULES: ReadonlyArray<{
  id: string;
  label: string;
  met: (p: string) => boolean;
}> = [
  { id: "length", label: "12 to 64 characters", met: (p) => p.length >= 12 && p.length <= 64 },
  { id: "upper", label: "An uppercase letter", met: (p) => /[A-Z]/.test(p) },
  { id: "lower", label: "A lowercase letter", met: (p) => /[a-z]/.test(p) },
  { id: "digit", label: "A digit", met: (p) => /[0-9]/.test(p) },
  { id: "symbol", label: "A symbol", met: (p) => /[!-/:-@[-`{-~]/.test(p) },
  {
    id: "printable",
    label: "No spaces, accents or emoji",
    met: (p) => p !== "" && /^[!-~]+$/.test(p),
  },
];

const SETS = ["ABCDEFGHJKLMNPQRSTUVWXYZ", "abcdefghijkmnopqrstuvwxyz", "23456789", "!@#$%&*"];
const ALL = SETS.join("");

/** 20 characters with one of each set, from 40 random bytes. */
export function suggestPassword(
  random: (bytes: Uint8Array<ArrayBuffer>) => Uint8Array = (b) => crypto.getRandomValues(b),
): string {
  const bytes = random(new Uint8Array(new ArrayBuffer(40)));
  const chars: string[] = [];
  for (let i = 0; i < 20; i++) {
    const set = i < 4 ? SETS[i]! : ALL;
    chars.push(set[bytes[i]! % set.length]!);
  }
  for (let r = 19; r >= 1; r--) {
    const j = bytes[20 + r - 1]! % (r + 1);
    [chars[r], chars[j]] = [chars[j]!, chars[r]!];
  }
  return chars.join("");
}
