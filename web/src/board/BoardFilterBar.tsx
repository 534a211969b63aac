// The board's search box and filter menus, with the match count and "Clear all".

import { Search } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { backendClient } from "../shell/backendClient";
import { Button, Segmented, Switch } from "../shell/kit";
import type { CandidateScope } from "../partner/candidateScope";
import { ATS_KINDS } from "../ats/atsKinds";
import {
  activeFilterCount,
  LEVEL_OPTIONS,
  PAY_BANDS,
  POSTED_OPTIONS,
  REMOTE_OPTIONS,
  samePicks,
  SPONSORSHIP_OPTIONS,
  type BoardFilters,
  type LocationMode,
  type LocationPick,
} from "./boardFilters";
import { allowedBoardAts, type BoardFences } from "./boardFences";
import { facetCounts, type FacetDimension } from "./facetCounts";
import { FilterMenu, FilterOption, FilterPill, type PillSummary } from "./FilterMenu";
import { LocationPicker } from "./LocationPicker";

type MenuId = "location" | "ats" | "remote" | "posted" | "pay" | "level" | "sponsorship";

const FACET_OF: Partial<Record<MenuId, FacetDimension>> = {
  remote: "remote",
  posted: "posted",
  pay: "pay",
  level: "levels",
  sponsorship: "sponsorship",
};

export interface BoardFilterBarProps {
  filters: BoardFilters;
  onChange: (filters: BoardFilters) => void;
  onClear: () => void;
  total: number | null;
  /** Cards the board shows of that total. */
  shown: number;
  scope: CandidateScope | null;
  fences: BoardFences;
  home: LocationPick | null;
  savedLocations: readonly LocationPick[];
  savedMode?: LocationMode;
  onSaveLocations?: (picks: LocationPick[], mode: LocationMode) => Promise<void>;
  /** False while the board reloads: the option counts wait, so they do not slow the reload. */
  boardIdle?: boolean;
}

export function listSummary(name: string, labels: readonly string[]): PillSummary {
  return labels.length === 0
    ? { label: name, more: 0, set: false }
    : { label: labels[0]!, more: labels.length - 1, set: true };
}

function toggled<T>(list: readonly T[], value: T): T[] {
  return list.includes(value) ? list.filter((v) => v !== value) : [...list, value];
}

function useFacetCounts(open: MenuId | null, props: BoardFilterBarProps) {
  const [counts, setCounts] = useState<Record<string, number | null>>({});
  const dimension = open ? FACET_OF[open] : undefined;
  const waiting = props.boardIdle === false;
  const key = JSON.stringify([dimension, props.scope?.userId, props.filters, props.fences]);
  useEffect(() => {
    setCounts({});
  }, [key]);
  useEffect(() => {
    if (!dimension || !props.scope || waiting) return;
    let live = true;
    void facetCounts(
      backendClient,
      props.scope,
      props.filters,
      props.fences,
      dimension,
      Date.now(),
    ).then((answer) => live && setCounts(answer));
    return () => {
      live = false;
    };
    // The key stands for every input of the read.
  }, [key, waiting]);
  return counts;
}

function SearchBox({
  q,
  enabled,
  onSearch,
}: {
  q: string;
  enabled: boolean;
  onSearch: (q: string) => void;
}) {
  const [text, setText] = useState(q);
  const latest = useRef({ q, onSearch });
  latest.current = { q, onSearch };
  useEffect(() => setText(q), [q]);
  useEffect(() => {
    if (!enabled) return;
    const timer = setTimeout(() => {
      if (text !== latest.current.q) latest.current.onSearch(text);
    }, 250);
    return () => clearTimeout(timer);
  }, [text, enabled]);
  return (
    <label className="board-search input-wrap has-icon-left">
      <span className="input-icon input-icon-left">
        <Search size={14} aria-hidden="true" />
      </span>
      <input
        id="board-search"
        className="input"
        type="search"
        aria-label="Search matches by title or company"
        placeholder="Search title or company"
        disabled={!enabled}
        value={text}
        onChange={(e) => setText(e.target.value)}
      />
    </label>
  );
}

export function BoardFilterBar(props: BoardFilterBarProps) {
  const { filters, onChange, scope, fences } = props;
  const [open, setOpen] = useState<MenuId | null>(null);
  const [saveState, setSaveState] = useState<"idle" | "saving" | "saved" | "failed">("idle");
  const counts = useFacetCounts(open, props);
  const known = scope !== null;
  const set = (patch: Partial<BoardFilters>) => onChange({ ...filters, ...patch });
  const toggle = (id: MenuId) => known && setOpen((now) => (now === id ? null : id));
  const close = () => setOpen(null);
  const active = activeFilterCount(filters);

  const picksKey = JSON.stringify([filters.locations, filters.locationMode]);
  useEffect(() => setSaveState((s) => (s === "saving" ? s : "idle")), [picksKey]);

  const menu = (
    id: MenuId,
    heading: string,
    summary: PillSummary,
    dimension: string,
    body: JSX.Element,
    className?: string,
  ) => (
    <FilterMenu
      key={id}
      label={heading}
      open={open === id}
      onClose={close}
      className={className}
      // The location picker holds a search field and a list: a dialog, not a menu of choices.
      kind={id === "location" ? "dialog" : "menu"}
      trigger={
        <FilterPill
          summary={summary}
          open={open === id}
          onClick={() => toggle(id)}
          dimension={dimension}
          popup={id === "location" ? "dialog" : "menu"}
        />
      }
    >
      {body}
    </FilterMenu>
  );

  const strict = filters.locationMode === "strict" && filters.locations.length > 0;
  const locationSummary: PillSummary =
    filters.locations.length === 0
      ? { label: "Location", more: 0, set: false }
      : {
          label: `${filters.locationMode === "strict" ? "Strict · " : ""}${filters.locations[0]!.label}`,
          more: filters.locations.length - 1,
          set: true,
        };
  const matchesSaved =
    samePicks(filters.locations, props.savedLocations) &&
    filters.locationMode === (props.savedMode ?? "local_first");

  const allowed = allowedBoardAts(fences);
  const atsOptions = ATS_KINDS.filter(
    (k) => allowed.includes(k.value) || filters.atsTypes.includes(k.value),
  );
  const single = (
    name: string,
    value: string,
    options: readonly { value: string; label: string }[],
  ) =>
    value === "any"
      ? { label: name, more: 0, set: false }
      : { label: options.find((o) => o.value === value)?.label ?? name, more: 0, set: true };

  return (
    <div className="board-filters">
      <SearchBox q={filters.q} enabled={known} onSearch={(q) => set({ q })} />
      {menu(
        "location",
        "Location",
        locationSummary,
        strict ? "Location (Strict)" : "Location",
        <>
          <LocationPicker
            picks={filters.locations}
            onChange={(locations) => set({ locations })}
            home={props.home}
            saved={props.savedLocations}
            autoFocus
          />
          <div className="loc-mode">
            <Segmented
              aria-label="Location mode"
              items={[
                { value: "local_first", label: "Local first" },
                { value: "strict", label: "Strict" },
              ]}
              value={filters.locationMode}
              onChange={(locationMode) => set({ locationMode })}
            />
          </div>
          <p className="loc-note">
            {filters.locationMode === "strict"
              ? "Only roles in these places, plus verified remote roles."
              : "Roles in these places and verified remote roles come first, then everything else."}
          </p>
          {props.onSaveLocations && filters.locations.length > 0 && (
            <Button
              size="sm"
              className="loc-save"
              disabled={saveState === "saving" || saveState === "saved" || matchesSaved}
              onClick={() => {
                setSaveState("saving");
                props.onSaveLocations!(filters.locations, filters.locationMode).then(
                  () => setSaveState("saved"),
                  () => setSaveState("failed"),
                );
              }}
            >
              {saveState === "saved" || (matchesSaved && saveState !== "failed")
                ? "Saved as this candidate's locations"
                : saveState === "failed"
                  ? "Could not save. Try again"
                  : "Save as this candidate's locations"}
            </Button>
          )}
        </>,
        "is-location",
      )}
      {menu(
        "ats",
        "ATS",
        listSummary(
          "ATS",
          filters.atsTypes.map((v) => ATS_KINDS.find((k) => k.value === v)?.label ?? v),
        ),
        "ATS",
        <>
          {atsOptions.map((k) => (
            <FilterOption
              key={k.value}
              label={k.label}
              on={filters.atsTypes.includes(k.value)}
              note={k.mode === "manual" ? "Manual apply" : undefined}
              onClick={() => set({ atsTypes: toggled(filters.atsTypes, k.value) })}
            />
          ))}
        </>,
      )}
      {menu(
        "remote",
        "Remote",
        listSummary("Remote", filters.remote),
        "Remote",
        <>
          {REMOTE_OPTIONS.map((v) => (
            <FilterOption
              key={v}
              label={v}
              count={counts[v]}
              on={filters.remote.includes(v)}
              onClick={() => set({ remote: toggled(filters.remote, v) })}
            />
          ))}
        </>,
      )}
      {menu(
        "posted",
        "Posted",
        single("Posted", filters.posted, POSTED_OPTIONS),
        "Posted",
        <>
          {POSTED_OPTIONS.map((o) => (
            <FilterOption
              key={o.value}
              label={o.label}
              radio
              count={counts[o.value]}
              on={filters.posted === o.value}
              onClick={() => {
                set({ posted: o.value });
                close();
              }}
            />
          ))}
        </>,
      )}
      {menu(
        "pay",
        "Pay band",
        listSummary(
          "Pay",
          filters.payBands.map((id) => PAY_BANDS.find((b) => b.id === id)!.label),
        ),
        "Pay",
        <>
          {PAY_BANDS.map((b) => (
            <FilterOption
              key={b.id}
              label={b.label}
              count={counts[b.id]}
              on={filters.payBands.includes(b.id)}
              onClick={() => set({ payBands: toggled(filters.payBands, b.id) })}
            />
          ))}
          <div className="filter-menu-foot">
            <Switch
              checked={filters.includeUnstatedPay}
              onChange={(includeUnstatedPay) => set({ includeUnstatedPay })}
              label="Include pay not stated"
            />
          </div>
        </>,
      )}
      {menu(
        "level",
        "Experience level",
        listSummary("Level", filters.levels),
        "Level",
        <>
          {LEVEL_OPTIONS.map((v) => (
            <FilterOption
              key={v}
              label={v}
              count={counts[v]}
              on={filters.levels.includes(v)}
              onClick={() => set({ levels: toggled(filters.levels, v) })}
            />
          ))}
        </>,
      )}
      {menu(
        "sponsorship",
        "Sponsorship",
        single("Sponsorship", filters.sponsorship, SPONSORSHIP_OPTIONS),
        "Sponsorship",
        <>
          {SPONSORSHIP_OPTIONS.map((o) => (
            <FilterOption
              key={o.value}
              label={o.label}
              radio
              count={counts[o.value]}
              on={filters.sponsorship === o.value}
              onClick={() => {
                set({ sponsorship: o.value });
                close();
              }}
            />
          ))}
        </>,
      )}
      <div className="board-filters-end">
        <span className="board-count" role="status">
          {props.total !== null && (
            <>
              {strict ? "at least " : ""}
              <strong className="tabular">{props.total.toLocaleString()}</strong>
              {active > 0 ? (props.total === 1 ? " match" : " matches") : " live"}
              {props.shown < props.total && props.shown > 0 ? ` · top ${props.shown} shown` : ""}
            </>
          )}
        </span>
        {active > 0 && (
          <Button size="sm" variant="ghost" className="filter-clear" onClick={props.onClear}>
            Clear all
          </Button>
        )}
      </div>
    </div>
  );
}
