// The filter bar's pills, menus and options.

import { Check, ChevronDown, Info } from "lucide-react";
import { useId, type ReactNode } from "react";
import { cx, Menu, type MenuKind } from "../shell/kit";

export interface PillSummary {
  label: string;
  more: number;
  set: boolean;
}

export function FilterPill({
  summary,
  open,
  onClick,
  dimension,
  popup = "menu",
}: {
  summary: PillSummary;
  open: boolean;
  onClick: () => void;
  dimension: string;
  popup?: "menu" | "dialog";
}) {
  const name = summary.set
    ? `${dimension}: ${summary.label}${summary.more > 0 ? ` and ${summary.more} more` : ""}`
    : dimension;
  return (
    <button
      type="button"
      className={cx("filter-pill", summary.set && "is-set", open && "is-open")}
      aria-haspopup={popup}
      aria-expanded={open}
      aria-label={name}
      onClick={onClick}
    >
      {summary.label}
      {summary.more > 0 && <span className="filter-more">+{summary.more}</span>}
      <ChevronDown className="filter-chevron" size={13} aria-hidden="true" />
    </button>
  );
}

export function FilterMenu({
  label,
  open,
  onClose,
  trigger,
  className,
  kind = "menu",
  children,
}: {
  label: string;
  open: boolean;
  onClose: () => void;
  trigger: ReactNode;
  className?: string;
  kind?: MenuKind;
  children: ReactNode;
}) {
  return (
    <Menu open={open} onClose={onClose} trigger={trigger} kind={kind} label={label}>
      <div className={cx("filter-menu", className)}>
        <div className="filter-menu-head">{label}</div>
        {children}
      </div>
    </Menu>
  );
}

export function FilterOption({
  label,
  count,
  on,
  radio,
  note,
  onClick,
}: {
  label: string;
  count?: number | null;
  on: boolean;
  radio?: boolean;
  note?: string;
  onClick: () => void;
}) {
  const noteId = useId();
  return (
    <>
      <button
        type="button"
        role={radio ? "menuitemradio" : "menuitemcheckbox"}
        aria-checked={on}
        aria-describedby={note ? noteId : undefined}
        className={cx("filter-option", on && "is-on", count === 0 && "is-zero")}
        onClick={onClick}
      >
        <span className={cx("filter-check", radio && "is-radio")} aria-hidden="true">
          {on && <Check size={11} />}
        </span>
        {label}
        {note && (
          <span className="filter-option-note" title={note} aria-hidden="true">
            <Info size={12} />
          </span>
        )}
        <span className="filter-option-count tabular">
          {typeof count === "number" ? count.toLocaleString() : ""}
        </span>
      </button>
      {/* The note is the option's description, and shows under it while it has focus. */}
      {note && (
        <span id={noteId} className="filter-option-note-text" aria-hidden="true">
          {note}
        </span>
      )}
    </>
  );
}
