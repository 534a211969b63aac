import type { ReactNode } from "react";
import { motion } from "framer-motion";
import { cx } from "./cx";

export interface TabItem<V extends string = string> {
  value: V;
  label: ReactNode;
  count?: number;
}

export interface TabsProps<V extends string = string> {
  items: readonly TabItem<V>[];
  value: V;
  onChange: (value: V) => void;
  /** "nav": underlined page tabs; "filter": compact filter buttons with counts. */
  skin?: "nav" | "filter";
  /** Identifies the shared underline, so it glides between the tabs of one strip. */
  layoutId?: string;
  /** Names the group for assistive technology. */
  label?: string;
}

export const underlineSpring = { type: "spring", stiffness: 380, damping: 30 } as const;

export function Tabs<V extends string>({
  items,
  value,
  onChange,
  skin = "nav",
  layoutId = "tab-underline",
  label,
}: TabsProps<V>) {
  const filter = skin === "filter";
  // A row of toggle buttons, one pressed: the view below changes in place, with no tab panels.
  return (
    <div className={filter ? "tabs-filter" : "tabs-nav"} role="group" aria-label={label}>
      {items.map((item) => {
        const active = item.value === value;
        return (
          <button
            key={item.value}
            type="button"
            aria-pressed={active}
            className={cx(filter ? "tab-filter" : "tab-nav", active && "is-active")}
            onClick={() => onChange(item.value)}
          >
            {item.label}
            {filter && item.count !== undefined && (
              <span className="tab-count tabular">{item.count}</span>
            )}
            {!filter && active && (
              <motion.span
                className="tab-underline"
                layoutId={layoutId}
                transition={underlineSpring}
              />
            )}
          </button>
        );
      })}
    </div>
  );
}
