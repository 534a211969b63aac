// Keyboard movement between the items of an open menu: arrows step and wrap, Home and End jump.

/** The item to focus after a key, or null when the key does not move focus. */
export function nextItemIndex(key: string, current: number, count: number): number | null {
  if (count === 0) return null;
  switch (key) {
    case "ArrowDown":
      return current < 0 ? 0 : (current + 1) % count;
    case "ArrowUp":
      return current < 0 ? count - 1 : (current - 1 + count) % count;
    case "Home":
      return 0;
    case "End":
      return count - 1;
    default:
      return null;
  }
}

/** Whether a panel placed at `rect` leaves the window on the right, left or bottom. */
export function menuFlips(
  rect: { left: number; right: number; top: number; bottom: number; height: number },
  anchorTop: number,
  viewport: { width: number; height: number },
): { toRight: boolean; toLeft: boolean; above: boolean } {
  return {
    toRight: rect.right > viewport.width,
    toLeft: rect.left < 0,
    // Upwards only when there is more room above the anchor than the panel needs.
    above: rect.bottom > viewport.height && anchorTop - rect.height - 6 >= 0,
  };
}
