// One key for the postings a candidate applied to, so a posting reached through another link to
// the same page (tracking parameters, letter case, a trailing slash, an apply suffix) still
// counts as applied.

const DROPPED_PARAMS = new Set([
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

const RIPPLING_BOARD = "ats.rippling.com";
const ASHBY_BOARD = "jobs.ashbyhq.com";
const LEVER_BOARDS = new Set(["jobs.lever.co"]);
const under = (host: string, domain: string) => host.endsWith(`.${domain}`);

export function appliedPostingKey(raw: string | null | undefined): string | null {
  const text = (raw ?? "").trim();
  if (text === "") return null;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return text.toLowerCase();
  }
  url.protocol = "https:";
  url.hostname = url.hostname.toLowerCase();
  url.hash = "";
  const params = [...url.searchParams].filter(([name]) => !DROPPED_PARAMS.has(name.toLowerCase()));
  const host = url.hostname;
  const pinpoint = under(host, "pinpointhq.com");
  let path = url.pathname;
  if (host === RIPPLING_BOARD || pinpoint)
    path = path.replace(/^\/[a-z]{2}(?:-[a-z]{2})?(?=\/)/i, "");
  if (pinpoint) path = path.replace(/\/applications\/new\/?$/i, "");
  else if (under(host, "recruitee.com")) path = path.replace(/\/c\/new\/?$/i, "");
  if (host === ASHBY_BOARD) path = path.replace(/\/application\/?$/i, "");
  if (LEVER_BOARDS.has(host)) path = path.replace(/\/apply\/?$/i, "");
  if (path.length > 1) path = path.replace(/\/+$/, "");
  url.pathname = path === "" ? "/" : path;
  params.sort(([a, av], [b, bv]) => (a < b ? -1 : a > b ? 1 : av < bv ? -1 : av > bv ? 1 : 0));
  url.search = new URLSearchParams(params).toString();
  return url.toString().toLowerCase();
}
