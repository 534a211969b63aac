// Open modals and drawers, innermost last. While any is open the page body does not scroll;
// the body's own overflow style comes back when the last one closes, whatever order they
// close in, and only the innermost overlay answers the Escape key.

interface Overlay {
  readonly id: number;
}

const open: Overlay[] = [];
let savedOverflow: string | null = null;
let nextId = 1;

export interface OverlayHandle {
  /** Whether this overlay is the innermost one open. */
  isTop(): boolean;
  release(): void;
}

export function openOverlay(body: HTMLElement = document.body): OverlayHandle {
  const overlay: Overlay = { id: nextId++ };
  if (open.length === 0) {
    savedOverflow = body.style.overflow;
    body.style.overflow = "hidden";
  }
  open.push(overlay);
  let released = false;
  return {
    isTop: () => open[open.length - 1] === overlay,
    release: () => {
      if (released) return;
      released = true;
      open.splice(open.indexOf(overlay), 1);
      if (open.length === 0) {
        body.style.overflow = savedOverflow ?? "";
        savedOverflow = null;
      }
    },
  };
}
