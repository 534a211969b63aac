import type { ReactNode } from "react";
import { cx } from "./cx";

export type FillTone = "accent" | "good" | "warn" | "bad" | "neutral";

export interface MeterProps {
  /** 0 to 1; other values are clamped, and a value that is not a finite number counts as 0. */
  value: number;
  label?: ReactNode;
  /** The value as text beside the label, such as "3 of 5". */
  display?: ReactNode;
  tone?: FillTone;
  size?: "md" | "sm";
}

export function meterFraction(value: unknown): number {
  if (typeof value !== "number" || !Number.isFinite(value)) return 0;
  return Math.min(1, Math.max(0, value));
}

export function Meter({ value, label, display, tone = "accent", size = "md" }: MeterProps) {
  const fraction = meterFraction(value);
  const percent = fraction * 100;
  return (
    <div className={cx("meter", size === "sm" && "meter-sm")}>
      {(label !== undefined || display !== undefined) && (
        <div className="meter-head">
          <span className="meter-label">{label}</span>
          <span className="meter-value">{display}</span>
        </div>
      )}
      <div
        className="meter-track"
        role="meter"
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={Math.round(percent)}
        aria-label={typeof label === "string" ? label : undefined}
      >
        <div className={cx("meter-fill", `tone-${tone}`)} style={{ width: `${percent}%` }} />
      </div>
    </div>
  );
}
