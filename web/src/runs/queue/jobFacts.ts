// Title, company and logo of the postings a page shows, read from the jobs table by their
// application or source link. Links without facts are shown by their host name.

import { useEffect, useMemo, useState } from "react";
import { chunked } from "../../board/boardFences";
import { lookupCompanyLogos } from "../../board/companyLogos";
import { backendClient, type BackendClient } from "../../shell/backendClient";
import { readPreferences } from "../../shell/preferences";
import { settingsStore } from "../../shell/settingsStore";

export interface JobFacts {
  title: string | null;
  company: string | null;
  logo: string | null;
}

/** The link's host without a leading "www.", or the link itself when it does not parse. */
export function hostLabel(url: string): string {
  try {
    return new URL(url).hostname.replace(/^www\./, "") || url;
  } catch {
    return url;
  }
}

interface JobRow {
  title?: unknown;
  company?: unknown;
  company_logo_url?: unknown;
  application_url?: unknown;
  source_url?: unknown;
}

/** Links per request: a page may show hundreds, and each request carries its links in its address. */
export const LINKS_PER_READ = 40;

const textOrNull = (value: unknown) => (typeof value === "string" && value !== "" ? value : null);

export async function readJobFacts(
  urls: readonly string[],
  client: Pick<BackendClient, "from"> = backendClient,
): Promise<Map<string, JobFacts>> {
  const facts = new Map<string, JobFacts>();
  if (urls.length === 0) return facts;
  const chunks = chunked(urls, LINKS_PER_READ);
  const readChunk = (column: "application_url" | "source_url", links: string[]) =>
    client
      .from("jobs")
      .select(`title, company, company_logo_url, ${column}`)
      .in(column, links)
      .then(
        ({ data }) => (Array.isArray(data) ? (data as JobRow[]) : []),
        () => [] as JobRow[],
      );
  const read = async (column: "application_url" | "source_url") =>
    (await Promise.all(chunks.map((links) => readChunk(column, links)))).flat();
  const [byApplication, bySource] = await Promise.all([
    read("application_url"),
    read("source_url"),
  ]);
  const take = (rows: JobRow[], column: "application_url" | "source_url") => {
    for (const row of rows) {
      const url = row[column];
      if (typeof url !== "string" || facts.has(url)) continue;
      facts.set(url, {
        title: textOrNull(row.title),
        company: textOrNull(row.company),
        logo: textOrNull(row.company_logo_url),
      });
    }
  };
  take(byApplication, "application_url");
  take(bySource, "source_url");
  return facts;
}

/**
 * Gives facts without a logo the company logo service's answer, when the user turned company
 * logos on. Any failure leaves the facts as they were.
 */
export async function withCompanyLogos(
  facts: Map<string, JobFacts>,
  lookup: typeof lookupCompanyLogos = lookupCompanyLogos,
  logosOn: () => Promise<boolean> = async () =>
    (await readPreferences(settingsStore)).company_logos === true,
): Promise<Map<string, JobFacts>> {
  const missing = [...facts].filter(([, f]) => !f.logo && f.company);
  if (missing.length === 0) return facts;
  try {
    if (!(await logosOn())) return facts;
    const logos = await lookup(missing.map(([url, f]) => ({ company: f.company!, url })));
    const next = new Map(facts);
    for (const [url, f] of missing) {
      const logo = logos.get(f.company!.trim().toLowerCase());
      if (logo) next.set(url, { ...f, logo });
    }
    return next;
  } catch {
    return facts;
  }
}

/** Facts for every link on the page; re-read when the set of links changes. */
export function useJobFacts(urls: readonly string[]): Map<string, JobFacts> {
  const key = useMemo(() => JSON.stringify([...new Set(urls)].sort()), [urls]);
  const [facts, setFacts] = useState<Map<string, JobFacts>>(() => new Map());
  useEffect(() => {
    const list = JSON.parse(key) as string[];
    if (list.length === 0) {
      setFacts(new Map());
      return;
    }
    let live = true;
    void readJobFacts(list).then(async (found) => {
      if (!live) return;
      setFacts(found);
      const withLogos = await withCompanyLogos(found);
      if (live && withLogos !== found) setFacts(withLogos);
    });
    return () => {
      live = false;
    };
  }, [key]);
  return facts;
}
