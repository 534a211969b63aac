// The document scrolls for every page, so a page opened from another would show
// at the other page's scroll position, its heading and the tab row out of sight. A new page
// starts at its top. The board and a match's page share one key: the board keeps its own
// position while a match is open (useKeptScroll).

import { useLayoutEffect, useRef, type RefObject } from "react";
import { scrollerOf } from "../../board/useKeptScroll";

export function usePageStartsAtTop(pageKey: string, anchor: RefObject<HTMLElement>) {
  const shown = useRef(pageKey);
  useLayoutEffect(() => {
    if (shown.current === pageKey) return;
    shown.current = pageKey;
    const box = scrollerOf(anchor.current);
    if (box) box.scrollTop = 0;
  }, [pageKey, anchor]);
}
