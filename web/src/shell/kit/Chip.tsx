import type { MouseEvent, ReactNode } from "react";
import { X } from "lucide-react";
import { cx } from "./cx";

export type ChipState = "neutral" | "have" | "missing" | "strong";

export interface ChipProps {
  children: ReactNode;
  state?: ChipState;
  size?: "md" | "sm";
  icon?: ReactNode;
  /** Makes the chip a toggle button. */
  onClick?: () => void;
  selected?: boolean;
  onRemove?: () => void;
  title?: string;
}

export function Chip({
  children,
  state = "neutral",
  size = "md",
  icon,
  onClick,
  selected,
  onRemove,
  title,
}: ChipProps) {
  const className = cx(
    "chip",
    `chip-${state}`,
    size === "sm" && "chip-sm",
    onClick && "chip-button",
    selected && "is-selected",
  );
  const content = (
    <>
      {icon && <span className="chip-icon">{icon}</span>}
      <span className="chip-label">{children}</span>
      {onRemove && (
        <button
          type="button"
          className="chip-remove"
          aria-label="Remove"
          onClick={(event: MouseEvent) => {
            event.stopPropagation();
            onRemove();
          }}
        >
          <X size={12} aria-hidden="true" />
        </button>
      )}
    </>
  );
  // A remove button cannot sit inside another button, so a clickable chip with one is a
  // focusable element with the button role instead.
  if (onClick) {
    return onRemove ? (
      <span
        role="button"
        tabIndex={0}
        aria-pressed={Boolean(selected)}
        className={className}
        title={title}
        onClick={onClick}
        onKeyDown={(event) => {
          if (
            event.target === event.currentTarget &&
            (event.key === "Enter" || event.key === " ")
          ) {
            event.preventDefault();
            onClick();
          }
        }}
      >
        {content}
      </span>
    ) : (
      <button
        type="button"
        aria-pressed={Boolean(selected)}
        className={className}
        title={title}
        onClick={onClick}
      >
        {content}
      </button>
    );
  }
  return (
    <span className={className} title={title}>
      {content}
    </span>
  );
}

export interface ChipGroupProps {
  label: ReactNode;
  count?: number;
  children?: ReactNode;
  /** Shown in place of the chips when `isEmpty`. */
  empty?: ReactNode;
  isEmpty?: boolean;
}

export function ChipGroup({
  label,
  count,
  children,
  empty = "None listed.",
  isEmpty,
}: ChipGroupProps) {
  return (
    <div className="chip-group">
      <div className="chip-group-head">
        <span className="eyebrow">{label}</span>
        {count !== undefined && <span className="chip-group-count tabular">{count}</span>}
      </div>
      {isEmpty ? (
        <div className="chip-group-empty">{empty}</div>
      ) : (
        <div className="chip-list">{children}</div>
      )}
    </div>
  );
}
