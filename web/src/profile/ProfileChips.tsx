import { Check, CircleHelp, X } from "lucide-react";
import { cx } from "../shell/kit";

const NOT_ANSWERED = "Not answered yet";

/** A yes/no answer: a check, a cross, or a question mark while unanswered. */
export function YesNoChip({ label, value }: { label: string; value: unknown }) {
  const state = value === true ? "is-yes" : value === false ? "is-no" : "is-unknown";
  const Icon = value === true ? Check : value === false ? X : CircleHelp;
  return (
    <span
      className={cx("profile-chip", state)}
      title={state === "is-unknown" ? NOT_ANSWERED : undefined}
    >
      <Icon size={12} aria-hidden="true" />
      <span>{label}</span>
      <span className="visually-hidden">
        {value === true ? ": yes" : value === false ? ": no" : ": not answered"}
      </span>
    </span>
  );
}

/** "<label>: <value>", or "<label>: Unanswered" marked as unknown. */
export function LabelChip({ label, value }: { label: string; value: string | null | undefined }) {
  const set = typeof value === "string" && value.trim() !== "";
  return (
    <span
      className={cx("profile-chip", !set && "is-unknown")}
      title={set ? undefined : NOT_ANSWERED}
    >
      {label}: {set ? value : "Unanswered"}
    </span>
  );
}

/** A plain fact chip, optionally muted with an explanation. */
export function FactChip({
  children,
  title,
  muted,
}: {
  children: React.ReactNode;
  title?: string;
  muted?: boolean;
}) {
  return (
    <span className={cx("profile-chip", muted && "is-unknown")} title={title}>
      {children}
    </span>
  );
}
