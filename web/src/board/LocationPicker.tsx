// US cities and states with a radius per city. The board's Location menu and the profile's
// location editor both use it.

import { Home, Map as MapIcon, MapPin, X } from "lucide-react";
import { useEffect, useId, useRef, useState, type KeyboardEvent } from "react";
import {
  addPick,
  pickKey,
  RADIUS_OPTIONS,
  removePick,
  setPickRadius,
  type LocationPick,
  type RadiusMi,
} from "./boardFilters";
import { locationOptions } from "./locationOptions";
import { searchUsPlaces, type PlaceResult, type PlaceSearch } from "./usPlaces";

export interface LocationPickerProps {
  picks: readonly LocationPick[];
  onChange: (picks: LocationPick[]) => void;
  home: LocationPick | null;
  saved?: readonly LocationPick[];
  search?: PlaceSearch;
  debounceMs?: number;
  disabled?: boolean;
  autoFocus?: boolean;
}

const NO_PICKS: readonly LocationPick[] = [];

function PickIcon({ pick }: { pick: LocationPick }) {
  return pick.type === "place" ? (
    <MapPin size={13} aria-hidden="true" />
  ) : (
    <MapIcon size={13} aria-hidden="true" />
  );
}

/** Search results of the latest typed text; older answers are dropped. */
function usePlaceSearch(textValue: string, search: PlaceSearch, debounceMs: number) {
  const [results, setResults] = useState<PlaceResult[] | null>(null);
  const [failed, setFailed] = useState(false);
  const latest = useRef(0);
  useEffect(() => {
    const trimmed = textValue.trim();
    const ticket = ++latest.current;
    if (trimmed.length < 2) {
      setResults(null);
      setFailed(false);
      return;
    }
    const timer = setTimeout(() => {
      search(trimmed).then(
        (found) => {
          if (ticket !== latest.current) return;
          setResults(found);
          setFailed(false);
        },
        () => {
          if (ticket !== latest.current) return;
          setResults([]);
          setFailed(true);
        },
      );
    }, debounceMs);
    return () => clearTimeout(timer);
  }, [textValue, search, debounceMs]);
  return { results, failed };
}

export function LocationPicker({
  picks,
  onChange,
  home,
  saved = NO_PICKS,
  search = searchUsPlaces,
  debounceMs = 200,
  disabled,
  autoFocus,
}: LocationPickerProps) {
  const [text, setText] = useState("");
  const [active, setActive] = useState(-1);
  const { results, failed } = usePlaceSearch(text, search, debounceMs);
  const options = locationOptions(picks, home, saved, results);
  const listId = useId();
  const typed = text.trim().length >= 2;

  const optionKeys = options.map((o) => pickKey(o.pick)).join("|");
  useEffect(() => setActive(-1), [optionKeys]);

  const choose = (pick: LocationPick) => {
    onChange(addPick(picks, pick));
    setText("");
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      if (options.length === 0) return;
      const step = event.key === "ArrowDown" ? 1 : -1;
      setActive((at) => Math.min(options.length - 1, Math.max(0, at + step)));
    } else if (event.key === "Enter") {
      const option = options[active] ?? (options.length === 1 ? options[0] : undefined);
      if (option) {
        event.preventDefault();
        choose(option.pick);
      }
    }
  };

  // Escape with typed text only clears it. Taken on the window before a surrounding menu's
  // own Escape handling sees it, so the menu stays open.
  const input = useRef<HTMLInputElement>(null);
  const hasText = text !== "";
  useEffect(() => {
    if (!hasText) return;
    const onEscape = (event: globalThis.KeyboardEvent) => {
      if (event.key !== "Escape" || event.target !== input.current) return;
      event.preventDefault();
      event.stopPropagation();
      setText("");
    };
    window.addEventListener("keydown", onEscape, true);
    return () => window.removeEventListener("keydown", onEscape, true);
  }, [hasText]);

  let note: string | null = null;
  if (typed && results !== null && options.length === 0) {
    note = failed
      ? "Search is unavailable right now. Try again in a moment."
      : "No US city or state matches that.";
  } else if (!home && !typed) {
    note =
      "No home location on file. Add the candidate's city and state to their profile to see it here first.";
  }

  return (
    <div className="loc-picker">
      {picks.length > 0 && (
        <ul className="loc-picks" aria-label="Picked locations">
          {picks.map((pick) => (
            <li key={pickKey(pick)} className="loc-chip">
              <PickIcon pick={pick} />
              <span className="loc-chip-label">{pick.label}</span>
              {pick.type === "place" && (
                <select
                  className="loc-radius"
                  aria-label={`Radius around ${pick.label}`}
                  value={pick.radiusMi}
                  disabled={disabled}
                  onChange={(e) =>
                    onChange(
                      setPickRadius(picks, pickKey(pick), Number(e.target.value) as RadiusMi),
                    )
                  }
                >
                  {RADIUS_OPTIONS.map((r) => (
                    <option key={r} value={r}>
                      {r} mi
                    </option>
                  ))}
                </select>
              )}
              <button
                type="button"
                className="loc-chip-remove"
                aria-label={`Remove ${pick.label}`}
                disabled={disabled}
                onClick={() => onChange(removePick(picks, pickKey(pick)))}
              >
                <X size={12} aria-hidden="true" />
              </button>
            </li>
          ))}
        </ul>
      )}
      <input
        ref={input}
        className="input"
        type="text"
        role="combobox"
        aria-label="Search US cities and states"
        aria-expanded={options.length > 0}
        aria-controls={listId}
        aria-autocomplete="list"
        aria-activedescendant={active >= 0 ? `${listId}-${active}` : undefined}
        placeholder="Add a city or state"
        value={text}
        disabled={disabled}
        autoFocus={autoFocus}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={onKeyDown}
      />
      {options.length > 0 && (
        <ul className="loc-options" id={listId} role="listbox">
          {options.map((option, i) => (
            <li
              key={pickKey(option.pick)}
              id={`${listId}-${i}`}
              role="option"
              aria-selected={i === active}
              className={i === active ? "loc-option is-active" : "loc-option"}
              onMouseDown={(e) => e.preventDefault()}
              onClick={() => choose(option.pick)}
            >
              {option.isHome ? (
                <Home size={13} aria-hidden="true" />
              ) : (
                <PickIcon pick={option.pick} />
              )}
              <span className="loc-option-label">{option.pick.label}</span>
              <span className={option.isHome ? "loc-option-hint is-home" : "loc-option-hint"}>
                {option.hint}
              </span>
            </li>
          ))}
        </ul>
      )}
      {note && <p className="loc-note">{note}</p>}
    </div>
  );
}
