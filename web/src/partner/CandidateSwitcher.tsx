// The operator's candidate picker in the shell bar.

import { useEffect, useRef, useState } from "react";
import { Check, ChevronDown, ExternalLink, Search } from "lucide-react";
import { monogram } from "../board/monogram";
import { PersonAvatar } from "../board/PersonAvatar";
import { Menu, MenuItem, MenuLabel, MenuSearch, MenuSeparator } from "../shell/kit";
import { filterBook, pickActiveEntry, type BookEntry } from "./book";

export const SEARCH_FROM_ENTRIES = 4;

export interface CandidateSwitcherProps {
  entries: readonly BookEntry[];
  activeUserId: string | null;
  onSwitch(userId: string): void;
  busy: boolean;
  loadFailed: boolean;
  footerHref: string;
  onOpenFooter(): void;
}

function EmptyList({ title, sub }: { title: string; sub?: string }) {
  return (
    <div className="switcher-empty">
      <div className="switcher-empty-title">{title}</div>
      {sub && <div className="switcher-empty-sub">{sub}</div>}
    </div>
  );
}

export function CandidateSwitcher({
  entries,
  activeUserId,
  onSwitch,
  busy,
  loadFailed,
  footerHref,
  onOpenFooter,
}: CandidateSwitcherProps) {
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  const searchField = useRef<HTMLInputElement>(null);
  const active = pickActiveEntry(entries, activeUserId);
  const searchable = entries.length >= SEARCH_FROM_ENTRIES;
  const shown = filterBook(entries, query);

  const close = () => {
    setOpen(false);
    setQuery("");
  };

  useEffect(() => {
    if (open && searchable) searchField.current?.focus();
  }, [open, searchable]);

  const trigger = (
    <button
      type="button"
      className="switcher-trigger"
      aria-haspopup="dialog"
      aria-expanded={open}
      disabled={busy}
      onClick={() => (open ? close() : setOpen(true))}
    >
      <PersonAvatar size="sm" round>
        {monogram(active?.name ?? "")}
      </PersonAvatar>
      <span className="switcher-name truncate">{active ? active.name : "No candidate"}</span>
      <ChevronDown className="switcher-chevron" size={14} aria-hidden="true" />
    </button>
  );

  let empty = null;
  if (shown.length === 0) {
    if (entries.length > 0) empty = <EmptyList title="No candidate matches that." />;
    else if (loadFailed) {
      empty = <EmptyList title="Could not load your candidates." sub="Retrying..." />;
    } else {
      empty = (
        <EmptyList
          title="No candidates assigned yet."
          sub="Your admin assigns them in the portal."
        />
      );
    }
  }

  return (
    <Menu open={open} onClose={close} trigger={trigger} kind="dialog" label="Your candidates">
      <MenuLabel>Your candidates</MenuLabel>
      {searchable && (
        <MenuSearch>
          <div className="input-wrap has-icon-left">
            <span className="input-icon input-icon-left">
              <Search size={14} aria-hidden="true" />
            </span>
            <input
              ref={searchField}
              id="switcher-search"
              className="input"
              placeholder="Search candidates"
              aria-label="Search candidates"
              value={query}
              onChange={(event) => setQuery(event.target.value)}
              onKeyDown={(event) => {
                // Enter takes the first candidate the search leaves.
                const first = shown[0];
                if (event.key !== "Enter" || !first) return;
                event.preventDefault();
                close();
                if (first.user_id !== active?.user_id) onSwitch(first.user_id);
              }}
            />
          </div>
        </MenuSearch>
      )}
      {empty}
      {shown.map((entry) => {
        const isActive = entry.user_id === active?.user_id;
        return (
          <MenuItem
            key={entry.user_id}
            active={isActive}
            onClick={() => {
              close();
              if (!isActive) onSwitch(entry.user_id);
            }}
            icon={
              <PersonAvatar size="sm" round>
                {monogram(entry.name)}
              </PersonAvatar>
            }
          >
            <span className="switcher-entry">
              <span className="truncate">{entry.name}</span>
              {entry.email && entry.email !== entry.name && (
                <span className="switcher-entry-sub truncate">{entry.email}</span>
              )}
            </span>
            {entry.draft && <span className="badge badge-warn">Draft</span>}
            {isActive && <Check size={14} aria-label="Active" />}
          </MenuItem>
        );
      })}
      <MenuSeparator />
      <MenuItem
        icon={<ExternalLink size={14} aria-hidden="true" />}
        title={footerHref}
        onClick={() => {
          close();
          onOpenFooter();
        }}
      >
        Manage candidates in the portal
      </MenuItem>
    </Menu>
  );
}
