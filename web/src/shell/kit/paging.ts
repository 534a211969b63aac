// Paging of long lists: pages of 50 items, revealed one page per click.

export const PAGE_SIZE = 50;

export interface Page<T> {
  items: T[];
  remaining: number;
}

/** The first `page` pages of the list (page 1 when the number is not usable). */
export function pageOf<T>(list: readonly T[], page: number): Page<T> {
  const pages = Number.isFinite(page) ? Math.max(1, Math.floor(page)) : 1;
  const items = list.slice(0, pages * PAGE_SIZE);
  return { items, remaining: list.length - items.length };
}

export function showMoreLabel(remaining: number): string {
  if (remaining <= PAGE_SIZE) return `Show the last ${remaining}`;
  return `Show ${PAGE_SIZE} more (${remaining.toLocaleString("en-US")} left)`;
}
