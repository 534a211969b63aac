// Keeps the active tab in view in a tab strip narrower than its tabs.

export const TAB_SCROLL_MARGIN = 16;

export interface TabScrollGeometry {
  /** The tab's left edge and width, in the strip's scrolled content. */
  tabLeft: number;
  tabWidth: number;
  scrollLeft: number;
  viewWidth: number;
}

/** The strip's new scroll position, or null when the tab is already fully visible. */
export function tabScrollTarget({
  tabLeft,
  tabWidth,
  scrollLeft,
  viewWidth,
}: TabScrollGeometry): number | null {
  const tabRight = tabLeft + tabWidth;
  if (tabLeft >= scrollLeft && tabRight <= scrollLeft + viewWidth) return null;
  if (tabLeft < scrollLeft || tabWidth > viewWidth) {
    return Math.max(0, tabLeft - TAB_SCROLL_MARGIN);
  }
  return tabRight + TAB_SCROLL_MARGIN - viewWidth;
}
