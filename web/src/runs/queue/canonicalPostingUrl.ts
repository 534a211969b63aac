// The one form of a posting link that queues compare, so a posting is queued once however its
// link was written: https, no fragment, no tracking parameters, the parameters sorted by name,
// no trailing slash, all in lower case. The applied-postings key is built on the same steps with a
// few rules of its own, so the board and the queue agree on what the same posting is.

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

/**
 * Where the applied-postings key parts from the queue's form: one more path rule, every trailing
 * slash dropped rather than the last one, and repeated parameters ordered by value as well.
 */
export interface PostingKeyRules {
  pathRule: PostingPathRule;
  allTrailingSlashes: boolean;
  sortValues: boolean;
}

function vendorPath(host: string, path: string): string {
  const pinpoint = under(host, vendorDomains.pinpoint);
  let fixed = path;
  if (host === vendorDomains.ripplingBoard || pinpoint) fixed = fixed.replace(LOCALE_SEGMENT, "");
  if (pinpoint) return fixed.replace(/\/applications\/new\/?$/i, "");
  if (under(host, vendorDomains.recruitee)) return fixed.replace(/\/c\/new\/?$/i, "");
  return fixed;
}

/**
 * The canonical form, or with `rules` the applied-postings key built on the same steps. Text
 * that is not a link comes back trimmed and in lower case.
 */
export function canonicalPostingUrlWith(link: string, rules?: PostingKeyRules): string {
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
  const params = [...new URLSearchParams(url.search)].filter(
    ([name]) => !TRACKING.has(name.toLowerCase()),
  );
  let path = vendorPath(url.hostname, url.pathname);
  if (rules) path = rules.pathRule(url.hostname, path);
  if (rules?.allTrailingSlashes && path.length > 1) path = path.replace(/\/+$/, "");
  url.pathname = path === "" ? "/" : path;
  // A stable sort by name: repeated parameters keep their order, which may mean something to the
  // queue; the applied key orders them by value too.
  params.sort(([a, av], [b, bv]) =>
    a < b ? -1 : a > b ? 1 : !rules?.sortValues ? 0 : av < bv ? -1 : av > bv ? 1 : 0,
  );
  url.search = new URLSearchParams(params).toString();
  let text = url.href;
  if (!rules?.allTrailingSlashes && url.pathname.length > 1) {
    // Only the one slash before the query or at the end goes.
    const queryAt = text.indexOf("?");
    const head = queryAt < 0 ? text : text.slice(0, queryAt);
    if (head.endsWith("/")) text = head.slice(0, -1) + (queryAt < 0 ? "" : text.slice(queryAt));
  }
  return text.toLowerCase();
}

export function canonicalPostingUrl(link: string): string {
  return canonicalPostingUrlWith(link);
}
