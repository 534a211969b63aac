// The matches page's subtitle, filter chips for the relaxation hint, and empty states.

import { atsLabel } from "../ats/atsKinds";
import {
  activeFilterCount,
  cleanSearchText,
  payBand,
  POSTED_OPTIONS,
  SPONSORSHIP_OPTIONS,
  type BoardFilters,
} from "./boardFilters";
import { BOARD_LIMIT } from "./boardReads";
import type { BoardTab } from "./useBoardQuery";

const n = (value: number) => value.toLocaleString();
const plural = (count: number, one: string, many: string) => (count === 1 ? one : many);

export const TAB_LABELS: Record<BoardTab, string> = {
  all: "All",
  sweet_spot: "Sweet spot",
  competitive: "Competitive",
  weak: "Long shots",
  passed: "Passed",
};

export interface SubtitleInput {
  tab: BoardTab;
  filters: BoardFilters;
  passedCount: number | null;
  total: number | null;
  hasRows: boolean;
  hiddenUnsupported: number;
  /** Cards the All tab shows. */
  shown: number;
  /** Dismissed postings among the loaded ones, the cards of the Passed tab. */
  passedShown: number;
}

export function boardSubtitle(input: SubtitleInput): string {
  const filtered = activeFilterCount(input.filters) > 0;
  if (input.tab === "passed") {
    const count = input.passedCount;
    let text =
      count === null
        ? "The dismissed list did not load, so this is not a count of it."
        : count === 0
          ? "Nothing dismissed yet."
          : `${n(count)} dismissed ${plural(count, "posting", "postings")}.`;
    // The list counts every dismissal; the cards are the dismissed postings among the matches.
    if (count !== null && input.passedShown < count) {
      text +=
        input.passedShown === 0
          ? " None of them is among your current matches."
          : ` ${n(input.passedShown)} of them ${plural(input.passedShown, "is", "are")} among your current matches and ${plural(input.passedShown, "shows", "show")} below.`;
    }
    if (filtered) text += " Your filters do not apply here.";
    return text;
  }
  if (input.filters.locationMode === "strict" && input.filters.locations.length > 0) {
    return "Roles in your picked places, plus verified remote roles, ranked by fit.";
  }
  if (input.total === null) {
    return input.hasRows
      ? "Ranked by fit against this profile."
      : "Ranked postings will appear here once discovery has run.";
  }
  let text = `${n(input.total)} live ${plural(input.total, "posting", "postings")} ${filtered ? "match your filters." : "scored against this profile."}`;
  // The cards are the best of the loaded ones left after what was applied to or passed.
  if (input.shown > 0 && input.shown < input.total)
    text += ` The best ${n(input.shown)} are below.`;
  if (input.hiddenUnsupported > 0) {
    text += ` ${n(input.hiddenUnsupported)} more hidden, their ATS isn't supported yet.`;
  }
  return text;
}

export interface FilterChip {
  label: string;
  without: BoardFilters;
}

/** One chip per active filter but the locations, each with the filters without it. */
export function filterChips(filters: BoardFilters): FilterChip[] {
  const chips: FilterChip[] = [];
  const q = cleanSearchText(filters.q);
  if (q !== "")
    chips.push({ label: `Search "${filters.q.trim()}"`, without: { ...filters, q: "" } });
  if (filters.remote.length > 0) {
    chips.push({ label: filters.remote.join(" or "), without: { ...filters, remote: [] } });
  }
  if (filters.posted !== "any") {
    const label = POSTED_OPTIONS.find((o) => o.value === filters.posted)?.label ?? "Posted";
    chips.push({ label, without: { ...filters, posted: "any" } });
  }
  if (filters.payBands.length > 0) {
    chips.push({
      label: filters.payBands.map((id) => payBand(id).label).join(" or "),
      without: { ...filters, payBands: [] },
    });
  }
  if (filters.levels.length > 0) {
    chips.push({ label: filters.levels.join(" or "), without: { ...filters, levels: [] } });
  }
  if (filters.sponsorship !== "any") {
    const label =
      SPONSORSHIP_OPTIONS.find((o) => o.value === filters.sponsorship)?.label ?? "Sponsorship";
    chips.push({ label, without: { ...filters, sponsorship: "any" } });
  }
  if (filters.atsTypes.length > 0) {
    chips.push({
      label: filters.atsTypes.map(atsLabel).join(" or "),
      without: { ...filters, atsTypes: [] },
    });
  }
  return chips;
}

export type EmptyKind = "passed" | "filtered" | "window" | "band" | "cold";

export interface EmptyInput {
  tab: BoardTab;
  filters: BoardFilters;
  loadedRows: number;
  /** Loaded rows of the current band. */
  bandRows: number;
  passedCount: number | null;
  passedReadFailed: boolean;
  hint: { label: string; count: number } | null;
}

export interface EmptyState {
  kind: EmptyKind;
  title: string;
  body: string;
  action: "clear" | "passed" | "all" | null;
}

export function emptyState(input: EmptyInput): EmptyState {
  const tabName = TAB_LABELS[input.tab] ?? "this tab";
  if (input.tab === "passed") {
    if (input.passedReadFailed) {
      return {
        kind: "passed",
        title: "Could not read what was dismissed",
        body: "The list of dismissed roles did not load, so roles this candidate was already passed on may be showing as live on the board, and Queue all is off until a read works. Refresh to try again. Dismissals already saved to the server are still in force, so a campaign will skip those.",
        action: null,
      };
    }
    return (input.passedCount ?? 0) === 0
      ? {
          kind: "passed",
          title: "Nothing dismissed",
          body: "Cards you pass on collect here, so a dismissal is always reversible.",
          action: null,
        }
      : {
          kind: "passed",
          title: "Nothing here to put back",
          body: "Dismissed postings show up here while they are still live and still applyable. These are not: taken down, already applied to, on a site the agent cannot use, or dismissed so recently that this page has not caught up.",
          action: null,
        };
  }
  if (activeFilterCount(input.filters) > 0) {
    const hint = input.hint;
    return {
      kind: "filtered",
      title: "Nothing matches these filters",
      body: hint
        ? `${hint.label} is the narrowest. ${n(hint.count)} ${input.tab === "all" ? "postings" : `in ${tabName}`} match without it.`
        : "Widen the filters to see the rest.",
      action: "clear",
    };
  }
  if (input.loadedRows > 0 && input.tab === "all") {
    return {
      kind: "window",
      title: "Nothing left on this page",
      body: `All ${n(input.loadedRows)} ${plural(input.loadedRows, "posting", "postings")} in this window are dismissed, or on a site the agent cannot apply through.`,
      action: (input.passedCount ?? 0) > 0 ? "passed" : null,
    };
  }
  if (input.loadedRows > 0) {
    return input.bandRows > 0
      ? {
          kind: "band",
          title: `Nothing left in ${tabName}`,
          body: `All ${n(input.bandRows)} ${plural(input.bandRows, "posting", "postings")} in ${tabName} on this page are dismissed, or on a site the agent cannot apply through.`,
          action: "all",
        }
      : {
          kind: "band",
          title: `Nothing in ${tabName} on this page`,
          body: `The board loads the best ${BOARD_LIMIT} by fit, and none of them landed in ${tabName}.`,
          action: "all",
        };
  }
  return {
    kind: "cold",
    title: "Nothing ranked yet",
    body: "Matches surface here once discovery has scored some postings against this candidate's profile.",
    action: null,
  };
}
