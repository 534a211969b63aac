// Dates as the profile stores them ("YYYY-MM", "YYYY" or full dates) and as the page shows them.

const YEAR = /^\d{4}$/;
const YEAR_MONTH = /^(\d{4})-(\d{2})$/;
const FULL_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

export function isYearMonth(value: string | null | undefined): boolean {
  const trimmed = (value ?? "").trim();
  if (trimmed === "" || YEAR.test(trimmed)) return true;
  const found = YEAR_MONTH.exec(trimmed);
  if (!found) return false;
  const month = Number(found[2]);
  return month >= 1 && month <= 12;
}

export function formatMonthYear(value: string | null | undefined): string {
  const trimmed = (value ?? "").trim();
  if (trimmed === "") return "";
  if (trimmed.toLowerCase() === "present") return "Present";
  if (YEAR.test(trimmed)) return trimmed;
  const found = YEAR_MONTH.exec(trimmed);
  if (found) {
    const month = Number(found[2]);
    if (month >= 1 && month <= 12) {
      const date = new Date(Date.UTC(Number(found[1]), month - 1, 1));
      return date.toLocaleDateString(undefined, {
        month: "short",
        year: "numeric",
        timeZone: "UTC",
      });
    }
  }
  return trimmed;
}

export function dateRange(
  start: string | null | undefined,
  end: string | null | undefined,
  current: boolean,
): string {
  const from = formatMonthYear(start);
  const to = current ? "Present" : formatMonthYear(end);
  if (from && to) return `${from} – ${to}`;
  return from || to;
}

/** Months since year 0 of a stored date; a bare year counts as June. */
export function monthIndex(value: string | null | undefined): number | null {
  const trimmed = (value ?? "").trim();
  if (YEAR.test(trimmed)) return Number(trimmed) * 12 + 5;
  const found = YEAR_MONTH.exec(trimmed);
  if (!found) return null;
  const month = Number(found[2]);
  if (month < 1 || month > 12) return null;
  return Number(found[1]) * 12 + month - 1;
}

export function durationText(
  start: string | null | undefined,
  end: string | null | undefined,
  current: boolean,
  now: Date = new Date(),
): string {
  const from = monthIndex(start);
  const to = current ? now.getUTCFullYear() * 12 + now.getUTCMonth() : monthIndex(end);
  if (from === null || to === null) return "";
  const months = to - from + 1;
  if (months <= 0) return "";
  const years = Math.floor(months / 12);
  const rest = months % 12;
  const parts: string[] = [];
  if (years) parts.push(`${years} ${years === 1 ? "yr" : "yrs"}`);
  if (rest) parts.push(`${rest} ${rest === 1 ? "mo" : "mos"}`);
  return parts.join(" ");
}

export function isFullDate(value: unknown): value is string {
  return typeof value === "string" && FULL_DATE.test(value);
}

/** A full date as day, short month and year in the user's locale. */
export function formatFullDate(value: string): string {
  const found = FULL_DATE.exec(value);
  if (!found) return value;
  const date = new Date(Date.UTC(Number(found[1]), Number(found[2]) - 1, Number(found[3])));
  return date.toLocaleDateString(undefined, {
    day: "numeric",
    month: "short",
    year: "numeric",
    timeZone: "UTC",
  });
}

/** Today's local date as YYYY-MM-DD. */
export function localToday(now: Date = new Date()): string {
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

/** Whole years from one full date to another, a year counting once its month and day are reached. */
export function wholeYearsBetween(from: string, to: string): number | null {
  const a = FULL_DATE.exec(from);
  const b = FULL_DATE.exec(to);
  if (!a || !b) return null;
  let years = Number(b[1]) - Number(a[1]);
  if (`${b[2]}-${b[3]}` < `${a[2]}-${a[3]}`) years -= 1;
  return years;
}
