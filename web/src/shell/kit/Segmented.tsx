import type { ReactNode } from "react";
import { cx } from "./cx";

export interface SegmentedItem<V extends string = string> {
  value: V;
  label: ReactNode;
}

export interface SegmentedProps<V extends string = string> {
  items: readonly SegmentedItem<V>[];
  value: V;
  onChange: (value: V) => void;
  "aria-label"?: string;
}

/** One value out of a few, as a row of buttons. */
export function Segmented<V extends string>({
  items,
  value,
  onChange,
  ...rest
}: SegmentedProps<V>) {
  return (
    <div className="segmented" role="group" aria-label={rest["aria-label"]}>
      {items.map((item) => (
        <button
          key={item.value}
          type="button"
          className={cx("segmented-item", item.value === value && "is-active")}
          aria-pressed={item.value === value}
          onClick={() => onChange(item.value)}
        >
          {item.label}
        </button>
      ))}
    </div>
  );
}
