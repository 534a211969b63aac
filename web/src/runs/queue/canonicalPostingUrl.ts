// The one form of a posting link that queues compare, so a posting is queued once however its
// link was written: https, no fragment, no tracking parameters, the parameters sorted, no
// trailing slash, all in lower case.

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

function fixPath(host: string, path: string): string {
  const pinpoint = under(host, vendorDomains.pinpoint);
  let fixed = path;
  if (host === vendorDomains.ripplingBoard || pinpoint) fixed = fixed.replace(LOCALE_SEGMENT, "");
  if (pinpoint) return fixed.replace(/\/applications\/new\/?$/i, "");
  if (under(host, vendorDomains.recruitee)) return fixed.replace(/\/c\/new\/?$/i, "");
  return fixed;
}

export function canonicalPostingUrl(link: string): string {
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
  url.pathname = fixPath(url.hostname, url.pathname);
  params.sort();
  url.search = params.toString();
  let text = url.href;
  if (url.pathname.length > 1) {
    const queryAt = text.indexOf("?");
    const head = queryAt < 0 ? text : text.slice(0, queryAt);
    if (head.endsWith("/")) text = head.slice(0, -1) + (queryAt < 0 ? "" : text.slice(queryAt));
  }
  return text.toLowerCase();
}
