// The start date, end date and "still going" switch of a dated entry: a role, a project or a
// degree. Dates are typed as "YYYY-MM" or "YYYY"; the entry's own rules check them on save.

import { Input, Switch } from "../shell/kit";
import { endsBeforeStart, ENDS_BEFORE_START } from "./fieldRules";

const DATE_PLACEHOLDER = "YYYY-MM or YYYY";

export type DateRangeChange = { start_date?: string; end_date?: string };

export interface DateRangeFieldsProps {
  /** The boxes are `${idPrefix}-start` and `${idPrefix}-end`. */
  idPrefix: string;
  start: unknown;
  end: unknown;
  onChange: (change: DateRangeChange) => void;
  startHint?: string;
  endHint?: string;
  /** The "still going" switch under the dates; while it is on, the end box is off. */
  ongoing?: { label: string; checked: boolean; onChange: (checked: boolean) => void };
  /** Marks an end before the start on the end box itself, not only when saving. */
  markOrder?: boolean;
}

const boxText = (value: unknown): string => (typeof value === "string" ? value : "");

export function DateRangeFields({
  idPrefix,
  start,
  end,
  onChange,
  startHint,
  endHint,
  ongoing,
  markOrder = false,
}: DateRangeFieldsProps) {
  const going = ongoing?.checked === true;
  const outOfOrder = markOrder && !going && endsBeforeStart(boxText(start), boxText(end));
  return (
    <>
      <Input
        id={`${idPrefix}-start`}
        label="Start date"
        placeholder={DATE_PLACEHOLDER}
        hint={startHint}
        value={boxText(start)}
        onChange={(e) => onChange({ start_date: e.target.value })}
      />
      <Input
        id={`${idPrefix}-end`}
        label="End date"
        placeholder={DATE_PLACEHOLDER}
        hint={endHint}
        disabled={going}
        error={outOfOrder ? ENDS_BEFORE_START : undefined}
        value={boxText(end)}
        onChange={(e) => onChange({ end_date: e.target.value })}
      />
      {ongoing && <Switch label={ongoing.label} checked={going} onChange={ongoing.onChange} />}
    </>
  );
}
