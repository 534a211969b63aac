// The partners' own staffing platforms: one backend client per connection, each keeping its
// session under its own storage key, and the connection list the main backend gives per
// operator.

import { backendClient, createBackendClient, type BackendClient } from "../shell/backendClient";
import { buildSettings } from "../shell/buildSettings";
import { procedures } from "../shell/hostedBackend";
import { connectorSignIn, connectorSignOut } from "./connectorAuth";
import { TOVREN_STORAGE_KEY } from "./tovrenClient";

export interface StaffingConnection {
  partnerCompanyId: string;
  slug: string;
  kind: "staffing_os";
  label: string;
  url: string;
  anonKey: string;
}

/** The hosted form: "https://", a 20-character project reference, the hosted domain, nothing more. */
const HOSTED_PROJECT = /^https:\/\/[a-z0-9]{20}\.supabase\.co$/;

/** Origins allowed besides the hosted form, from the build setting (space separated). */
export function extraStaffingOrigins(setting: string = buildSettings.staffingExtraOrigins) {
  return setting.split(/\s+/).filter((origin) => origin !== "");
}

export function isStaffingAddress(
  address: string,
  extra: readonly string[] = extraStaffingOrigins(),
): boolean {
  return HOSTED_PROJECT.test(address) || extra.includes(address);
}

const isText = (value: unknown): value is string => typeof value === "string";

export function parseStaffingConnection(
  row: unknown,
  extra?: readonly string[],
): StaffingConnection | null {
  if (typeof row !== "object" || row === null) return null;
  const r = row as Record<string, unknown>;
  const { partner_company_id: id, label, supabase_url: url, anon_key: key, kind } = r;
  if (!isText(id) || !isText(label) || !isText(url) || !isText(key)) return null;
  if (kind !== "staffing_os" || !isStaffingAddress(url, extra)) return null;
  if (key === "" || label.trim() === "") return null;
  const slug = isText(r.partner_slug) && r.partner_slug !== "" ? r.partner_slug : id;
  return { partnerCompanyId: id, slug, kind, label: label.trim(), url, anonKey: key };
}

export async function listStaffingConnections(
  client: BackendClient,
  extra?: readonly string[],
): Promise<StaffingConnection[]> {
  try {
    const { data, error } = await client.rpc(procedures.myStaffingConnections);
    if (error) {
      console.warn("[staffing] my_staffing_connections failed:", error.message);
      return [];
    }
    if (!Array.isArray(data)) return [];
    return data.flatMap((row) => parseStaffingConnection(row, extra) ?? []);
  } catch (error) {
    console.warn("[staffing] my_staffing_connections threw:", error);
    return [];
  }
}

export const EMPTY_LIST_RETRY_MS = 60_000;

interface ListEntry {
  startedAt: number;
  list: Promise<StaffingConnection[]>;
  empty: boolean;
}

/**
 * Per signed-in user, one shared read of the connection list: kept for the process once it
 * lists something, read again a minute after an empty (or failed) read.
 */
export function createStaffingDirectory(now: () => number = Date.now) {
  const entries = new Map<string, ListEntry>();
  return async function connectionFor(
    client: BackendClient,
    partnerCompanyId: string,
  ): Promise<StaffingConnection | null> {
    let userId: string | undefined;
    try {
      const { data } = await client.auth.getSession();
      userId = data.session?.user?.id;
    } catch {
      return null;
    }
    if (!userId) return null;
    let entry = entries.get(userId);
    if (!entry || (entry.empty && now() - entry.startedAt >= EMPTY_LIST_RETRY_MS)) {
      const fresh: ListEntry = {
        startedAt: now(),
        list: listStaffingConnections(client),
        empty: false,
      };
      void fresh.list.then((list) => (fresh.empty = list.length === 0));
      entries.set(userId, fresh);
      entry = fresh;
    }
    const list = await entry.list;
    return list.find((c) => c.partnerCompanyId === partnerCompanyId) ?? null;
  };
}

const directory = createStaffingDirectory();

export function staffingConnectionFor(
  partnerCompanyId: string,
  client: BackendClient = backendClient,
): Promise<StaffingConnection | null> {
  return directory(client, partnerCompanyId);
}

/**
 * The slug as it appears inside a storage key. Letters a-z, digits, "_" and "-" stand for
 * themselves; every other character (capitals, dots, "%", anything outside ASCII) becomes "%"
 * and its UTF-8 bytes in hex. Different slugs therefore never share a key, and no slug can
 * reach the built-in connector's key.
 */
export function storageSlug(slug: string): string {
  let out = "";
  for (const char of slug) {
    if (/^[a-z0-9_-]$/.test(char)) out += char;
    else
      for (const byte of new TextEncoder().encode(char))
        out += `%${byte.toString(16).padStart(2, "0")}`;
  }
  const key = `pelbrook.${out}.auth`;
  return key === TOVREN_STORAGE_KEY ? `%${out.charCodeAt(0).toString(16)}${out.slice(1)}` : out;
}

export function staffingStorageKey(connection: Pick<StaffingConnection, "slug">): string {
  return `pelbrook.${storageSlug(connection.slug)}.auth`;
}

const clients = new Map<string, BackendClient>();

export function staffingClient(connection: StaffingConnection): BackendClient {
  const key = [connection.partnerCompanyId, connection.url, connection.anonKey].join("|");
  let client = clients.get(key);
  if (!client) {
    client = createBackendClient(connection.url, connection.anonKey, undefined, {
      storageKey: staffingStorageKey(connection),
    });
    clients.set(key, client);
  }
  return client;
}

export function staffingSignIn(connection: StaffingConnection, email: string, password: string) {
  return connectorSignIn(staffingClient(connection), email, password);
}

export function staffingSignOut(connection: StaffingConnection): Promise<void> {
  return connectorSignOut(staffingClient(connection));
}

/** Ends the session of every staffing client this page made, on this device. */
export async function staffingSignOutAll(): Promise<void> {
  const open = [...clients.values()];
  clients.clear();
  const ended = await Promise.allSettled(open.map((client) => connectorSignOut(client)));
  const failed = ended.find((result) => result.status === "rejected");
  if (failed) throw failed.reason;
}
