// The company career sites the service supports, read from the backend once per page and
// shared by every screen. A failed read keeps the previous list (empty before the first
// success), so custom sites then count as unrecognised hosts.

import { useEffect, useState } from "react";
import { backendClient, type BackendClient } from "../shell/backendClient";
import { procedures } from "../shell/hostedBackend";
import type { CustomAtsSite } from "./atsKinds";

function compiles(source: string): boolean {
  try {
    new RegExp(source);
    return true;
  } catch {
    return false;
  }
}

/** The usable rows of the backend's reply; anything that is not a list gives none. */
export function cleanCustomAtsSites(reply: unknown): CustomAtsSite[] {
  if (!Array.isArray(reply)) return [];
  const sites: CustomAtsSite[] = [];
  for (const row of reply) {
    if (typeof row !== "object" || row === null) continue;
    const { host, posting_path, apply_mode, needs_mailbox } = row as Record<string, unknown>;
    if (typeof host !== "string" || typeof posting_path !== "string") continue;
    if (apply_mode !== "auto" && apply_mode !== "manual") continue;
    const cleanHost = host.trim().toLowerCase();
    if (cleanHost === "" || posting_path === "" || !compiles(posting_path)) continue;
    sites.push({
      host: cleanHost,
      posting_path,
      apply_mode,
      needs_mailbox: needs_mailbox === true,
    });
  }
  return sites;
}

let sites: CustomAtsSite[] = [];
let loaded = false;
let pending: Promise<CustomAtsSite[]> | null = null;
const followers = new Set<(list: CustomAtsSite[]) => void>();

export const currentCustomAtsSites = (): CustomAtsSite[] => sites;

/** The list, read once per page; `refresh` reads it again. Joins a read in flight. */
export function loadCustomAtsSites(
  options: { refresh?: boolean; client?: Pick<BackendClient, "rpc"> } = {},
): Promise<CustomAtsSite[]> {
  if (loaded && !options.refresh) return Promise.resolve(sites);
  if (pending) return pending;
  const client = options.client ?? backendClient;
  pending = (async () => {
    try {
      const { data, error } = await client.rpc(procedures.customAtsSitesPublic);
      if (error) return sites;
      sites = cleanCustomAtsSites(data);
      loaded = true;
      for (const follow of followers) follow(sites);
      return sites;
    } catch {
      return sites;
    } finally {
      pending = null;
    }
  })();
  return pending;
}

/** The current list, following every change; asks for a load when mounted. */
export function useCustomAtsSites(): CustomAtsSite[] {
  const [list, setList] = useState(sites);
  useEffect(() => {
    followers.add(setList);
    setList(sites);
    void loadCustomAtsSites();
    return () => {
      followers.delete(setList);
    };
  }, []);
  return list;
}

/** Forgets the list; for tests. */
export function resetCustomAtsSites(): void {
  sites = [];
  loaded = false;
  pending = null;
}
