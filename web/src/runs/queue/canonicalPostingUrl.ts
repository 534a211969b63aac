// The one form of a posting link that queues compare, so a posting is queued once however its
// link was written: https, no fragment, no tracking parameters, the parameters sorted by name,
// no trailing slash, all in lower case. The applied-postings key is this form with one more path
// rule on top, so the board and the queue agree on what the same posting is.

import { vendorDomains } from "../../ats/atsHosts";

const TRACKING = new Set([
  "utm_source",
  "utm_medium",
  "utm_campaign",
  "utm_term",
  "utm_content",
  "gh_src",
  "source",
  "src",
  "ref",
  "lever-source",
  "fbclid",
  "gclid",
  "jobsite",
  "posteddate",
]);

const LOCALE_SEGMENT = /^\/[a-z]{2}(?:-[a-z]{2})?(?=\/)/i;
const under = (host: string, domain: string) => host.endsWith(`.${domain}`);

/** Rewrites a link's path for its host (the host is already in lower case). */
export type PostingPathRule = (host: string, path: string) => string;

function vendorPath(host: string, path: string): string {
  const pinpoint = under(host, vendorDomains.pinpoint);
  let fixed = path;
  if (host === vendorDomains.ripplingBoard || pinpoint) fixed = fixed.replace(LOCALE_SEGMENT, "");
  if (pinpoint) return fixed.replace(/\/applications\/new\/?$/i, "");
  if (under(host, vendorDomains.recruitee)) return fixed.replace(/\/c\/new\/?$/i, "");
  return fixed;
}

/**
 * The canonical form with `extraPathRule` run after the vendor rules, before the trailing
 * slashes go. Text that is not a link comes back trimmed and in lower case.
 */
export function canonicalPostingUrlWith(link: string, extraPathRule?: PostingPathRule): string {
  const trimmed = link.trim();
  let url: URL;
  try {
    url = new URL(trimmed);
  } catch {
    return trimmed.toLowerCase();
  }
  url.protocol = "https:";
  url.hostname = url.hostname.toLowerCase();
  url.hash = "";
  const params = new URLSearchParams(url.search);
  for (const name of new Set(params.keys())) {
    if (TRACKING.has(name.toLowerCase())) params.delete(name);
  }
  let path = vendorPath(url.hostname, url.pathname);
  if (extraPathRule) path = extraPathRule(url.hostname, path);
  if (path.length > 1) path = path.replace(/\/+$/, "");
  url.pathname = path === "" ? "/" : path;
  // A stable sort by name: repeated parameters keep their order, which may mean something.
  params.sort();
  url.search = params.toString();
  return url.href.toLowerCase();
}

export function canonicalPostingUrl(link: string): string {
  return canonicalPostingUrlWith(link);
}
