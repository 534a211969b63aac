// The filter bar's pills, menus and options.

import { Check, ChevronDown, Info } from "lucide-react";
import type { ReactNode } from "react";
import { cx, Menu } from "../shell/kit";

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
}: {
  summary: PillSummary;
  open: boolean;
  onClick: () => void;
  dimension: string;
}) {
  const name = summary.set
    ? `${dimension}: ${summary.label}${summary.more > 0 ? ` and ${summary.more} more` : ""}`
    : dimension;
  return (
    <button
      type="button"
      className={cx("filter-pill", summary.set && "is-set", open && "is-open")}
      aria-haspopup="menu"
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
  children,
}: {
  label: string;
  open: boolean;
  onClose: () => void;
  trigger: ReactNode;
  className?: string;
  children: ReactNode;
}) {
  return (
    <Menu open={open} onClose={onClose} trigger={trigger}>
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
  return (
    <button
      type="button"
      role={radio ? "menuitemradio" : "menuitemcheckbox"}
      aria-checked={on}
      className={cx("filter-option", on && "is-on", count === 0 && "is-zero")}
      onClick={onClick}
    >
      <span className={cx("filter-check", radio && "is-radio")} aria-hidden="true">
        {on && <Check size={11} />}
      </span>
      {label}
      {note && (
        <span className="filter-option-note" title={note} aria-label={note} role="img">
          <Info size={12} />
        </span>
      )}
      <span className="filter-option-count tabular">
        {typeof count === "number" ? count.toLocaleString() : ""}
      </span>
    </button>
  );
}
