// The match ring's arithmetic, kept apart from its markup.

export type RingSize = "sm" | "md" | "lg";

export const RING_SIZES: Record<RingSize, { box: number; stroke: number; font: number }> = {
  sm: { box: 36, stroke: 3, font: 11 },
  md: { box: 46, stroke: 3.5, font: 13 },
  lg: { box: 60, stroke: 4, font: 16 },
};

export interface RingGeometry {
  box: number;
  stroke: number;
  font: number;
  radius: number;
  circumference: number;
  /** The arc's dash offset, or null when there is no score (no arc is drawn). */
  dashOffset: number | null;
  /** The whole percentage shown, or null without a score. */
  shown: number | null;
  ariaLabel: string;
}

export function ringGeometry(value: number | null | undefined, size: RingSize): RingGeometry {
  const { box, stroke, font } = RING_SIZES[size];
  const radius = (box - stroke) / 2;
  const circumference = 2 * Math.PI * radius;
  if (typeof value !== "number" || !Number.isFinite(value)) {
    return {
      box,
      stroke,
      font,
      radius,
      circumference,
      dashOffset: null,
      shown: null,
      ariaLabel: "Not scored",
    };
  }
  const clamped = Math.min(100, Math.max(0, value));
  const shown = Math.floor(clamped);
  return {
    box,
    stroke,
    font,
    radius,
    circumference,
    dashOffset: circumference * (1 - clamped / 100),
    shown,
    ariaLabel: `${shown} percent match`,
  };
}
