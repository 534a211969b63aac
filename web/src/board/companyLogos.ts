// Logos for companies the board shows without one: the job-posting extraction service first,
// then the favicon service. Every answer, a miss included, is remembered in "logo_cache". The
// profile's work history reads the backend's companies table instead.

import type { BackendClient } from "../shell/backendClient";
import { buildSettings } from "../shell/buildSettings";
import { tables } from "../shell/hostedBackend";
import { settingsKeys } from "../shell/settingsKeys";
import { settingsStore, type SettingsStore } from "../shell/settingsStore";

export const LOGO_CACHE_MAX = 500;
export const EXTRACT_TIMEOUT_MS = 20_000;

const LEGAL_SUFFIX =
  /[,.\s]+(inc|incorporated|llc|l\.l\.c|ltd|limited|corp|corporation|co|company|plc|lp|llp|gmbh|ag|sa|bv|pty|holdings|group)\.?\s*$/i;

/** The key under which names of one company share a logo. */
export function normalizeCompanyName(name: string): string {
  if (name.trim() === "") return "";
  let text = name
    .toLowerCase()
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "");
  for (let before = ""; before !== text;) {
    before = text;
    text = text.replace(LEGAL_SUFFIX, "");
  }
  return text
    .replace(/[^a-z0-9]+/g, " ")
    .replace(/\s+/g, " ")
    .trim();
}

export interface LogoServices {
  extractionOrigin: string;
  faviconOrigin: string;
  fetch: typeof fetch;
  store: SettingsStore;
}

const defaultServices = (): LogoServices => ({
  extractionOrigin: buildSettings.logoExtractionOrigin,
  faviconOrigin: buildSettings.faviconOrigin,
  fetch: (...args) => globalThis.fetch(...args),
  store: settingsStore,
});

async function extractedLogo(postingUrl: string, services: LogoServices): Promise<string | null> {
  const address = `${services.extractionOrigin}/api/extract?url=${encodeURIComponent(postingUrl)}`;
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), EXTRACT_TIMEOUT_MS);
  try {
    const answer = await services.fetch(address, {
      headers: { accept: "application/json" },
      signal: controller.signal,
    });
    if (!answer.ok) return null;
    const body = (await answer.json()) as { data?: { job?: { company?: { logo_url?: unknown } } } };
    const logo = body?.data?.job?.company?.logo_url;
    return typeof logo === "string" && logo.trim() !== "" ? logo.trim() : null;
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
  }
}

function faviconLogo(key: string, services: LogoServices): string | null {
  const word = key.replace(/[^a-z0-9]/g, "");
  if (word.length < 2) return null;
  return `${services.faviconOrigin}/s2/favicons?sz=128&domain=${encodeURIComponent(`${word}.com`)}`;
}

/** Keeps the newest keys: the oldest (first inserted) go first. */
export function trimLogoCache(cache: Record<string, string | null>): Record<string, string | null> {
  const keys = Object.keys(cache);
  if (keys.length <= LOGO_CACHE_MAX) return cache;
  const kept: Record<string, string | null> = {};
  for (const key of keys.slice(keys.length - LOGO_CACHE_MAX)) kept[key] = cache[key]!;
  return kept;
}

/** A map from company name (trimmed, lower case) to a logo, for the companies that have one. */
export async function lookupCompanyLogos(
  items: ReadonlyArray<{ company: string; url: string | null }>,
  services: LogoServices = defaultServices(),
): Promise<Map<string, string>> {
  let cache: Record<string, string | null> = {};
  try {
    const stored = await services.store.get<Record<string, string | null>>(settingsKeys.logoCache);
    if (stored && typeof stored === "object" && !Array.isArray(stored)) cache = { ...stored };
  } catch {
    cache = {};
  }
  const found = new Map<string, string>();
  const todo = new Map<string, { company: string; url: string | null }>();
  for (const item of items) {
    const key = normalizeCompanyName(item.company);
    if (key === "") continue;
    const name = item.company.trim().toLowerCase();
    if (Object.prototype.hasOwnProperty.call(cache, key)) {
      const cached = cache[key];
      if (typeof cached === "string") found.set(name, cached);
      continue;
    }
    if (!todo.has(key)) todo.set(key, item);
  }
  if (todo.size === 0) return found;
  await Promise.all(
    [...todo].map(async ([key, item]) => {
      const logo =
        (item.url ? await extractedLogo(item.url, services) : null) ?? faviconLogo(key, services);
      cache[key] = logo;
      if (logo) found.set(item.company.trim().toLowerCase(), logo);
    }),
  );
  try {
    await services.store.set(settingsKeys.logoCache, trimLogoCache(cache));
  } catch {
    // A cache that cannot be written only means asking again next time.
  }
  return found;
}

/**
 * Logos of the backend's companies table for the given names, as a map from name (trimmed, lower
 * case) to logo. Every failure only means no logo.
 */
export async function companyTableLogos(
  client: BackendClient,
  names: readonly string[],
): Promise<Map<string, string>> {
  const byKey = new Map<string, string[]>();
  for (const name of names) {
    const key = normalizeCompanyName(name);
    if (key === "") continue;
    byKey.set(key, [...(byKey.get(key) ?? []), name.trim().toLowerCase()]);
  }
  const found = new Map<string, string>();
  if (byKey.size === 0) return found;
  try {
    const { data, error } = await client
      .from(tables.companies)
      .select("name_normalized,logo_url")
      .in("name_normalized", [...byKey.keys()]);
    if (error || !Array.isArray(data)) return found;
    for (const row of data as Array<{ name_normalized?: unknown; logo_url?: unknown }>) {
      if (typeof row.logo_url !== "string" || row.logo_url.trim() === "") continue;
      const names = typeof row.name_normalized === "string" ? byKey.get(row.name_normalized) : null;
      for (const name of names ?? []) found.set(name, row.logo_url.trim());
    }
  } catch {
    // No logo: the avatar shows the monogram.
  }
  return found;
}
