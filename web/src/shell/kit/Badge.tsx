import {
  AlertOctagon,
  AlertTriangle,
  Ban,
  CalendarX,
  CheckCircle2,
  CircleHelp,
  CircleSlash,
  CopyCheck,
  FileCheck,
  FileWarning,
  KeyRound,
  SearchX,
  ShieldAlert,
  UserX,
  XCircle,
  type LucideIcon,
} from "lucide-react";
import { outcomeRow } from "../../engine/outcomeTable";
import { cx } from "./cx";

export type BadgeTone = "good" | "warn" | "bad" | "idle" | "neutral";

export interface BadgeDetail {
  tone?: BadgeTone;
  label?: string;
  blurb?: string;
}

export interface BadgeProps {
  outcome: string;
  /** Without the badge's frame. */
  bare?: boolean;
  iconOnly?: boolean;
  /** Overrides the outcome's tone, label and blurb, e.g. with a failure class. */
  detail?: BadgeDetail;
}

const OUTCOME_ICONS: Record<string, LucideIcon> = {
  AlertOctagon,
  AlertTriangle,
  Ban,
  CalendarX,
  CheckCircle2,
  CircleHelp,
  CircleSlash,
  CopyCheck,
  FileCheck,
  FileWarning,
  KeyRound,
  SearchX,
  ShieldAlert,
  UserX,
  XCircle,
};

export function outcomeIcon(name: string | undefined): LucideIcon {
  return (name && OUTCOME_ICONS[name]) || CircleSlash;
}

/** A run's outcome: tone, label, icon and explanation from the outcome table. */
export function Badge({ outcome, bare, iconOnly, detail }: BadgeProps) {
  const row = outcomeRow(outcome);
  const tone = detail?.tone ?? row?.tone ?? "neutral";
  const label = detail?.label ?? row?.label ?? outcome;
  const blurb = detail?.blurb ?? row?.blurb;
  const Icon = outcomeIcon(row?.icon);
  return (
    <span
      className={cx("badge", `badge-${tone}`, bare && "badge-bare")}
      title={blurb}
      aria-label={iconOnly ? label : undefined}
    >
      <span className="badge-icon">
        <Icon size={13} aria-hidden="true" />
      </span>
      {!iconOnly && label}
    </span>
  );
}
