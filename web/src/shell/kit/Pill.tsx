import type { HTMLAttributes, ReactNode } from "react";
import { cx } from "./cx";

export type PillTone =
  "neutral" | "muted" | "success" | "warn" | "danger" | "accent" | "info" | "idle";

export interface PillProps extends HTMLAttributes<HTMLSpanElement> {
  tone?: PillTone;
  size?: "sm" | "md";
  /** A small dot before the icon and text; `live` makes it pulse. */
  dot?: boolean;
  live?: boolean;
  icon?: ReactNode;
}

export function Pill({
  tone = "neutral",
  size = "sm",
  dot,
  live,
  icon,
  className,
  children,
  ...rest
}: PillProps) {
  return (
    <span className={cx("pill", `pill-${tone}`, `pill-${size}`, className)} {...rest}>
      {dot && <span className={cx("pill-dot", live && "pill-dot-live")} aria-hidden="true" />}
      {icon && <span className="pill-icon">{icon}</span>}
      {children}
    </span>
  );
}
