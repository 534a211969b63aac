// Small form controls the defaults and screening editors share.

import { Select, Textarea } from "../../shell/kit";
import { fromTri, toTri, triOptions, type ChoiceOption } from "../vocabularies";

export function TriSelect({
  id,
  label,
  value,
  onChange,
  hint,
  unansweredLabel,
}: {
  id: string;
  label: string;
  value: unknown;
  onChange: (value: boolean | null) => void;
  hint?: string;
  unansweredLabel?: string;
}) {
  return (
    <Select
      id={id}
      label={label}
      hint={hint}
      options={triOptions(unansweredLabel)}
      value={toTri(value)}
      onChange={(e) => onChange(fromTri(e.target.value))}
    />
  );
}

/** A single choice whose empty first option stores null. */
export function ChoiceSelect({
  id,
  label,
  options,
  value,
  onChange,
  hint,
  emptyLabel = "Unanswered",
}: {
  id: string;
  label: string;
  options: readonly ChoiceOption[];
  value: unknown;
  onChange: (value: string | null) => void;
  hint?: string;
  emptyLabel?: string;
}) {
  return (
    <Select
      id={id}
      label={label}
      hint={hint}
      placeholder={emptyLabel}
      options={options}
      value={typeof value === "string" ? value : ""}
      onChange={(e) => onChange(e.target.value === "" ? null : e.target.value)}
    />
  );
}

export function LinesArea({
  id,
  label,
  value,
  onChange,
  placeholder,
  hint,
  rows = 3,
}: {
  id: string;
  label: string;
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
  hint?: string;
  rows?: number;
}) {
  return (
    <Textarea
      id={id}
      label={label}
      rows={rows}
      placeholder={placeholder}
      hint={hint}
      value={value}
      onChange={(e) => onChange(e.target.value)}
    />
  );
}
