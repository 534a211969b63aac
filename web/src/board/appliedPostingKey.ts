// One key for the postings a candidate applied to, so a posting reached through another link to
// the same page (tracking parameters, letter case, a trailing slash, an apply suffix) still
// counts as applied. It is the queue's canonical link, with the apply-form suffixes of the boards
// whose form has a page of its own dropped as well.

import { canonicalPostingUrlWith, type PostingKeyRules } from "../runs/queue/canonicalPostingUrl";

const ASHBY_BOARD = "jobs.ashbyhq.com";
const LEVER_BOARDS = new Set(["jobs.lever.co"]);

const APPLIED_KEY_RULES: PostingKeyRules = {
  pathRule: (host, path) => {
    if (host === ASHBY_BOARD) return path.replace(/\/application\/?$/i, "");
    if (LEVER_BOARDS.has(host)) return path.replace(/\/apply\/?$/i, "");
    return path;
  },
  allTrailingSlashes: true,
  sortValues: true,
};

export function appliedPostingKey(raw: string | null | undefined): string | null {
  const text = (raw ?? "").trim();
  if (text === "") return null;
  return canonicalPostingUrlWith(text, APPLIED_KEY_RULES);
}
