import { cx } from "./cx";

export interface SkeletonProps {
  width?: number | string;
  height?: number | string;
  rounded?: "sm" | "md" | "pill";
  className?: string;
}

/** A shimmering placeholder of the given size. */
export function Skeleton({
  width = "100%",
  height = 14,
  rounded = "sm",
  className,
}: SkeletonProps) {
  return (
    <span
      className={cx("skeleton", `skeleton-${rounded}`, className)}
      style={{ width, height }}
      aria-hidden="true"
    />
  );
}
