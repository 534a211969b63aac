// Which applicant tracking system runs a posting, from its link alone, and whether the worker
// may apply there by itself. Every rule is a pure test: a link that does not parse, a bad query
// value or a custom expression that fails gives no match, never an error.

import type { AtsMode, AutoAtsKind, CustomAtsSite, ManualAtsKind } from "./atsKinds";
import { careerSites, icimsReservedLabels, radancyHosts, vendorDomains as d } from "./atsHosts";

function parse(url: unknown): URL | null {
  if (typeof url !== "string") return null;
  try {
    return new URL(url);
  } catch {
    return null;
  }
}

const webScheme = (u: URL) => u.protocol === "http:" || u.protocol === "https:";
/** No user name, no password and no port. */
const plain = (u: URL) => u.username === "" && u.password === "" && u.port === "";
const isOrUnder = (host: string, domain: string) => host === domain || host.endsWith(`.${domain}`);
const under = (host: string, domain: string) => host.endsWith(`.${domain}`) && host !== domain;
const anyOf = (domains: readonly string[], test: (domain: string) => boolean) => domains.some(test);

const compiled = new Map<string, RegExp | null>();
function sitePattern(source: string): RegExp | null {
  if (!compiled.has(source)) {
    try {
      compiled.set(source, new RegExp(source));
    } catch {
      compiled.set(source, null);
    }
  }
  return compiled.get(source) ?? null;
}

function matchSite(u: URL, sites: readonly CustomAtsSite[]): CustomAtsSite | null {
  if (!webScheme(u)) return null;
  const host = u.hostname.toLowerCase();
  const path = u.pathname.toLowerCase();
  for (const site of sites) {
    if (site.host !== host) continue;
    const pattern = sitePattern(site.posting_path);
    try {
      if (pattern?.test(path)) return site;
    } catch {
      // An expression that fails to run is skipped.
    }
  }
  return null;
}

/** The first custom site whose host and posting path match the link. */
export function matchCustomSite(
  url: unknown,
  sites: readonly CustomAtsSite[],
): CustomAtsSite | null {
  const u = parse(url);
  return u ? matchSite(u, sites) : null;
}

/** Every automatic custom site on the link's host; the worker receives them with the run. */
export function autoCustomSitesFor(url: unknown, sites: readonly CustomAtsSite[]): CustomAtsSite[] {
  const u = parse(url);
  if (!u) return [];
  const host = u.hostname.toLowerCase();
  return sites.filter((site) => site.apply_mode === "auto" && site.host === host);
}

const ICIMS_LABEL = /^[a-z0-9](?:[a-z0-9-]*[a-z0-9])?$/;

function icimsAuto(u: URL): boolean {
  if (u.protocol !== "https:") return false;
  const host = u.hostname.toLowerCase();
  const suffix = `.${d.icims}`;
  if (!host.endsWith(suffix)) return false;
  const label = host.slice(0, -suffix.length);
  return (
    ICIMS_LABEL.test(label) &&
    !icimsReservedLabels.has(label) &&
    !label.startsWith("referral-") &&
    label !== "careers-indeed" &&
    /^\/jobs\/\d+(?:\/|$)/.test(u.pathname)
  );
}

function vendorKind(u: URL): AutoAtsKind | null {
  const host = u.hostname.toLowerCase();
  if (anyOf(d.greenhouse, (domain) => isOrUnder(host, domain))) return "greenhouse";
  const plainVendors = [
    ["ashby", d.ashby],
    ["workable", d.workable],
    ["bamboohr", d.bamboohr],
    ["rippling", d.rippling],
    ["pinpoint", d.pinpoint],
    ["recruitee", d.recruitee],
    ["workday", d.workday],
  ] as const;
  for (const [kind, domain] of plainVendors) if (isOrUnder(host, domain)) return kind;
  if (host === d.smartrecruiters) return "smartrecruiters";
  const jazz = `.${d.jazzhr}`;
  if (
    host.endsWith(jazz) &&
    /^[a-z0-9-]+$/.test(host.slice(0, -jazz.length)) &&
    host !== `www${jazz}`
  )
    return "jazzhr";
  if ((d.lever as readonly string[]).includes(host)) return "lever";
  if (
    webScheme(u) &&
    anyOf(d.oracle, (domain) => under(host, domain)) &&
    /^\/hcmui\/candidateexperience\//.test(u.pathname.toLowerCase())
  )
    return "oracle";
  return null;
}

type AutoKind = AutoAtsKind | "icims";

function autoKindOf(u: URL, sites: readonly CustomAtsSite[], icims: boolean): AutoKind | null {
  const vendor = vendorKind(u);
  if (vendor) return vendor;
  if (icims && icimsAuto(u)) return "icims";
  return matchSite(u, sites)?.apply_mode === "auto" ? "custom" : null;
}

/**
 * An automatic kind, or null. With the `icims` option an iCIMS posting page counts as "icims"
 * (a kind the vocabulary lists as manual, applied to automatically only under that option).
 */
export function autoAtsKind(
  url: unknown,
  sites: readonly CustomAtsSite[] = [],
  options: { icims?: boolean } = {},
): AutoKind | null {
  const u = parse(url);
  return u ? autoKindOf(u, sites, options.icims === true) : null;
}

const DAYFORCE_PATH =
  /^\/(?:([a-z]{2,3}(?:-[A-Za-z0-9]{2,4}){1,2})\/)?([A-Za-z0-9_-]{1,64})\/([A-Za-z0-9_-]{1,64})\/jobs\/([1-9][0-9]{0,9})\/?$/i;
const DAYFORCE_RESERVED = new Set([
  "api",
  "_next",
  "static",
  "healthz",
  "404",
  "_error",
  "dfidbridge",
  "logout",
  "closedinternalsession",
  "systemundermaintenance",
]);
const EIGHTFOLD_LABEL = /^[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?$/i;
const DOMAIN_NAME = /^(?=.{4,253}$)(?:[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\.)+[a-z]{2,63}$/;
const AVATURE_HOST = /^(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z]{2,63}$/;
const AVATURE_PATH = /^(?:\/[A-Za-z0-9_-]{1,64}){1,3}\/JobDetail(?:\/[^/?#]+)?\/\d{1,12}\/?$/i;
const RADANCY_PATH =
  /^(?:\/([a-z]{2}(?:-[a-z]{2})?))?\/job\/([^/]+)\/([^/]+)\/([0-9]{1,9})\/([0-9]{6,15})\/?$/i;
const SF_CAREER_HOST = /^career\d*\.(?:successfactors|sapsf)\.(?:com|eu)$/;
const SF_JOB_PATHS = [
  /^(?:\/[^/]+)?\/job\/[^/]+\/[1-9][0-9]{0,11}-[a-z]{2,3}_[a-z]{2}\/?$/i,
  /^(?:\/[^/]+)?\/job\/[^/]+\/1[0-9]{9}\/?$/,
];

/** The value of the last query parameter whose name, lower-cased, is `name`. */
function lastParam(u: URL, name: string): string | null {
  let found: string | null = null;
  for (const [key, value] of u.searchParams) if (key.toLowerCase() === name) found = value;
  return found;
}

function successFactors(u: URL, host: string): boolean {
  if (SF_CAREER_HOST.test(host)) {
    const company = lastParam(u, "company")?.trim();
    const req = lastParam(u, "career_job_req_id")?.trim();
    return (
      /^\/careers?\/?$/i.test(u.pathname) &&
      company !== undefined &&
      /^[A-Za-z0-9_-]{1,64}$/.test(company) &&
      req !== undefined &&
      /^[1-9][0-9]{0,11}$/.test(req)
    );
  }
  return SF_JOB_PATHS.some((pattern) => pattern.test(u.pathname));
}

function taleo(u: URL, host: string): boolean {
  const suffix = `.${d.taleo}`;
  if (!host.endsWith(suffix)) return false;
  const label = host.slice(0, -suffix.length);
  if (!/^[a-z0-9-]+$/.test(label) || label === "www" || label === "tbe" || !plain(u)) return false;
  if (!/^\/careersection\/([A-Za-z0-9_-]{1,80})\/job(?:detail|apply)\.ftl$/.test(u.pathname))
    return false;
  const jobs = u.searchParams.getAll("job");
  return jobs.length === 1 && /^[A-Za-z0-9_-]{1,40}$/.test(jobs[0]!.trim());
}

function eightfold(u: URL, host: string): boolean {
  const excluded = d.eightfoldExcluded as readonly string[];
  if (!plain(u) || excluded.includes(host)) return false;
  if (!/^\/careers\/job\/[1-9][0-9]{0,18}\/?$/i.test(u.pathname)) return false;
  const suffix = `.${d.eightfold}`;
  if (host.endsWith(suffix) && EIGHTFOLD_LABEL.test(host.slice(0, -suffix.length))) return true;
  const domain = u.searchParams.get("domain")?.trim().toLowerCase();
  return domain !== undefined && DOMAIN_NAME.test(domain) && !excluded.includes(domain);
}

function careerSite(u: URL, host: string): boolean {
  const rule = careerSites.get(host);
  if (!rule || !plain(u) || !rule.pattern.test(u.pathname)) return false;
  if (!rule.jobIdParam) return true;
  const name = rule.jobIdParam;
  return [...u.searchParams].some(
    ([key, value]) => key.toLowerCase() === name && /^\d{1,12}$/.test(value),
  );
}

function manualKindOf(u: URL, sites: readonly CustomAtsSite[]): ManualAtsKind | null {
  if (!webScheme(u)) return null;
  const host = u.hostname.toLowerCase();
  const path = u.pathname;
  if ((d.paylocity as readonly string[]).includes(host)) return "paylocity";
  if (isOrUnder(host, d.icims) && /^\/jobs\/(\d+)(?:\/[^/?#]+)?\/job\/?$/i.test(path))
    return "icims";
  if (plain(u) && host === d.dayforce) {
    const match = DAYFORCE_PATH.exec(path);
    if (match && !DAYFORCE_RESERVED.has(match[2]!.toLowerCase())) return "dayforce";
  }
  if (eightfold(u, host)) return "eightfold";
  if (careerSite(u, host)) return "careersite";
  if (
    plain(u) &&
    AVATURE_HOST.test(host) &&
    AVATURE_PATH.test(path) &&
    autoKindOf(u, sites, false) === null
  )
    return "avature";
  if (plain(u) && radancyHosts.has(host) && RADANCY_PATH.test(path)) return "radancy";
  if (successFactors(u, host)) return "successfactors";
  if (taleo(u, host)) return "taleo";
  return matchSite(u, sites)?.apply_mode === "manual" ? "careersite" : null;
}

/** A kind the user applies to by hand in the browser, or null. */
export function manualAtsKind(
  url: unknown,
  sites: readonly CustomAtsSite[] = [],
): ManualAtsKind | null {
  const u = parse(url);
  return u ? manualKindOf(u, sites) : null;
}

/** The system behind a posting: an automatic kind (without the iCIMS option), else a manual one. */
export function atsKind(url: unknown, sites: readonly CustomAtsSite[] = []) {
  return autoAtsKind(url, sites) ?? manualAtsKind(url, sites);
}

export interface ApplyModeOptions {
  /** The candidate's application inbox is active. */
  mailboxConnected?: boolean;
  /** The candidate is in the iCIMS canary. */
  icims?: boolean;
}

/** "auto" when the worker may apply by itself, "manual" when the user applies by hand. */
export function applyModeOf(
  url: unknown,
  sites: readonly CustomAtsSite[] = [],
  options: ApplyModeOptions = {},
): AtsMode | null {
  if (url === null || url === undefined) return null;
  const u = parse(url);
  if (!u) return null;
  const connected = options.mailboxConnected === true;
  const auto = autoKindOf(u, sites, options.icims === true);
  if (auto === "custom")
    return matchSite(u, sites)?.needs_mailbox && !connected ? "manual" : "auto";
  if (auto === "icims") return connected ? "auto" : "manual";
  if (auto) return "auto";
  return manualKindOf(u, sites) ? "manual" : null;
}

/** The host is iCIMS's main or EU domain, or under either. */
export function isIcimsHost(url: unknown): boolean {
  const host = parse(url)?.hostname.toLowerCase();
  return host !== undefined && (isOrUnder(host, d.icims) || isOrUnder(host, d.icimsEu));
}

/**
 * The host of a Workday or Oracle tenant (a subdomain of their job-site domains, any path),
 * in lower case, or null: runs on one tenant share the candidate's account there.
 */
export function tenantHostOf(url: unknown): string | null {
  const host = parse(url)?.hostname.toLowerCase();
  if (host === undefined) return null;
  return under(host, d.workday) || anyOf(d.oracle, (domain) => under(host, domain)) ? host : null;
}
