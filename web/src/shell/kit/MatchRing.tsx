import { cx } from "./cx";
import type { FillTone } from "./Meter";
import { ringGeometry, type RingSize } from "./matchRingGeometry";

export interface MatchRingProps {
  /** 0 to 100, or nothing when the match is not scored. */
  value?: number | null;
  size?: RingSize;
  tone?: FillTone;
  /** Draws the ring without its centred label. */
  bare?: boolean;
}

export function MatchRing({ value, size = "md", tone = "accent", bare }: MatchRingProps) {
  const ring = ringGeometry(value, size);
  const centre = ring.box / 2;
  return (
    <div
      className="ring"
      role="img"
      aria-label={ring.ariaLabel}
      style={{ width: ring.box, height: ring.box }}
    >
      <svg
        className="ring-svg"
        width={ring.box}
        height={ring.box}
        viewBox={`0 0 ${ring.box} ${ring.box}`}
        aria-hidden="true"
      >
        <circle
          className="ring-track"
          cx={centre}
          cy={centre}
          r={ring.radius}
          strokeWidth={ring.stroke}
          fill="none"
        />
        {ring.dashOffset !== null && (
          <circle
            className={cx("ring-arc", `tone-${tone}`)}
            cx={centre}
            cy={centre}
            r={ring.radius}
            strokeWidth={ring.stroke}
            fill="none"
            strokeDasharray={ring.circumference}
            strokeDashoffset={ring.dashOffset}
          />
        )}
      </svg>
      {!bare &&
        (ring.shown === null ? (
          <span
            className="ring-label ring-empty"
            style={{ fontSize: ring.font }}
            aria-hidden="true"
          >
            —
          </span>
        ) : (
          <span className="ring-label tabular" style={{ fontSize: ring.font }} aria-hidden="true">
            {ring.shown}
            <span className="ring-unit">%</span>
          </span>
        ))}
    </div>
  );
}
