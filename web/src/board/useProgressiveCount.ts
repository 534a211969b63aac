// How many items of a long list to draw: the first screenful at once, the rest a batch per
// frame, so the first cards show before two hundred have been laid out.

import { useEffect, useState } from "react";

export function useProgressiveCount(list: readonly unknown[], first = 24, step = 24): number {
  const [shown, setShown] = useState(first);
  useEffect(() => {
    setShown(first);
  }, [list, first]);
  useEffect(() => {
    if (shown >= list.length) return;
    const frame = requestAnimationFrame(() => setShown((n) => Math.min(list.length, n + step)));
    return () => cancelAnimationFrame(frame);
  }, [shown, list, step]);
  return Math.min(shown, list.length);
}
