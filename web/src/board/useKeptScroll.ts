// A page that stays mounted while hidden keeps its scroll position. The position is followed
// while the page shows (once hidden, the shorter page over it has already clamped it), and
// given back when the page shows again; the page over it starts at the top.

import { useEffect, useLayoutEffect, useRef, type RefObject } from "react";

/** The nearest box above `element` that scrolls, else the document's. */
export function scrollerOf(element: HTMLElement | null): HTMLElement | null {
  for (let at = element?.parentElement ?? null; at; at = at.parentElement) {
    const overflow = getComputedStyle(at).overflowY;
    if (overflow === "auto" || overflow === "scroll") return at;
  }
  return (document.scrollingElement as HTMLElement | null) ?? null;
}

export function useKeptScroll(hidden: boolean, anchor: RefObject<HTMLElement>) {
  const position = useRef(0);
  const scroller = useRef<HTMLElement | null>(null);
  const hiddenNow = useRef(hidden);
  hiddenNow.current = hidden;

  useEffect(() => {
    const box = (scroller.current ??= scrollerOf(anchor.current));
    if (!box) return;
    const follow = () => {
      if (!hiddenNow.current) position.current = box.scrollTop;
    };
    // The document's scroll events go to the window, not to its scrolling element.
    const target: EventTarget = box === document.scrollingElement ? window : box;
    target.addEventListener("scroll", follow, { passive: true });
    return () => target.removeEventListener("scroll", follow);
  }, [anchor]);

  const wasHidden = useRef(hidden);
  useLayoutEffect(() => {
    const box = (scroller.current ??= scrollerOf(anchor.current));
    if (!box || wasHidden.current === hidden) return;
    wasHidden.current = hidden;
    box.scrollTop = hidden ? 0 : position.current;
  }, [hidden, anchor]);
}
