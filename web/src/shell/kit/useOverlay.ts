import { useEffect, useRef } from "react";
import { openOverlay } from "./overlayStack";

/**
 * While `open`: blocks page scrolling and calls the newest `onEscape` when Escape is pressed and
 * this overlay is the innermost one. Listeners exist only while open.
 */
export function useOverlay(open: boolean, onEscape: (() => void) | null): void {
  const latest = useRef(onEscape);
  latest.current = onEscape;

  useEffect(() => {
    if (!open) return;
    const overlay = openOverlay();
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || !overlay.isTop() || !latest.current) return;
      event.stopPropagation();
      latest.current();
    };
    document.addEventListener("keydown", onKeyDown);
    return () => {
      document.removeEventListener("keydown", onKeyDown);
      overlay.release();
    };
  }, [open]);
}
