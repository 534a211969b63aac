// The start date, end date and "still going" switch of a dated entry: a role, a project or a
// degree. Dates are typed as "YYYY-MM" or "YYYY"; the entry's own rules check them on save.

import { Input, Switch } from "../../shell/kit";
import { endsBeforeStart, ENDS_BEFORE_START } from "./fieldRules";
import { entryText } from "./TextBoxes";

const DATE_PLACEHOLDER = "YYYY-MM or YYYY";

/** How one kind of entry shows its dates. */
export interface DateRangeConfig<T> {
  /** The boxes are `${idPrefix}-start` and `${idPrefix}-end`. */
  idPrefix: string;
  startHint?: string;
  endHint?: string;
  /** The "still going" switch under the dates and the flag it sets; while on, the end box is off. */
  ongoing?: { key: keyof T & string; label: string };
  /** Marks an end before the start on the end box itself, not only when saving. */
  markOrder?: boolean;
}

export interface DatedEntry {
  start_date?: string | null;
  end_date?: string | null;
}

export function DateRangeFields<T extends DatedEntry>({
  entry,
  config,
  onChange,
}: {
  entry: T;
  config: DateRangeConfig<T>;
  onChange: (change: Partial<T>) => void;
}) {
  const { idPrefix, ongoing } = config;
  const going = ongoing !== undefined && entry[ongoing.key] === true;
  const outOfOrder =
    config.markOrder === true && !going && endsBeforeStart(entry.start_date, entry.end_date);
  return (
    <>
      <Input
        id={`${idPrefix}-start`}
        label="Start date"
        placeholder={DATE_PLACEHOLDER}
        hint={config.startHint}
        value={entryText(entry.start_date)}
        onChange={(e) => onChange({ start_date: e.target.value } as Partial<T>)}
      />
      <Input
        id={`${idPrefix}-end`}
        label="End date"
        placeholder={DATE_PLACEHOLDER}
        hint={config.endHint}
        disabled={going}
        error={outOfOrder ? ENDS_BEFORE_START : undefined}
        value={entryText(entry.end_date)}
        onChange={(e) => onChange({ end_date: e.target.value } as Partial<T>)}
      />
      {ongoing && (
        <Switch
          label={ongoing.label}
          checked={going}
          onChange={(on) => onChange({ [ongoing.key]: on } as Partial<T>)}
        />
      )}
    </>
  );
}
