// The relative time of cards and pages: "just now", "3 hours ago", "2 weeks ago", then a date.

const unit = (n: number, word: string) => `${n} ${word}${n === 1 ? "" : "s"} ago`;

export function timeAgo(iso: string | null | undefined, now: number = Date.now()): string | null {
  if (!iso) return null;
  const at = Date.parse(iso);
  if (Number.isNaN(at)) return null;
  const seconds = (now - at) / 1000;
  if (seconds < 60) return "just now";
  if (seconds < 3600) return unit(Math.floor(seconds / 60), "minute");
  if (seconds < 86_400) return unit(Math.floor(seconds / 3600), "hour");
  if (seconds < 7 * 86_400) return unit(Math.floor(seconds / 86_400), "day");
  if (seconds < 30 * 86_400) return unit(Math.floor(seconds / (7 * 86_400)), "week");
  return new Date(at).toLocaleDateString(undefined, {
    month: "short",
    day: "numeric",
    year: "numeric",
  });
}
