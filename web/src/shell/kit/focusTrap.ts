// Focus rules of a modal overlay: it takes focus when it opens, Tab and Shift+Tab stay inside
// it, everything else on the page is inert, and focus goes back where it was when it closes.

const TABBABLE =
  'a[href], button:not(:disabled), input:not(:disabled):not([type="hidden"]), select:not(:disabled), textarea:not(:disabled), [tabindex]:not([tabindex="-1"])';

/** Elements that stay usable beside an open overlay: the toasts, which announce and dismiss. */
const LEFT_LIVE = ".toast-stack";

export function tabbables(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(TABBABLE)).filter(
    (el) => !el.closest("[inert]") && el.getClientRects().length > 0,
  );
}

/** The element Tab should move to from `current`, wrapping inside `root`, or null to let it be. */
export function wrapTab(root: HTMLElement, current: Element | null, backwards: boolean) {
  const list = tabbables(root);
  if (list.length === 0) return root;
  const first = list[0]!;
  const last = list[list.length - 1]!;
  const inside = current instanceof Node && root.contains(current);
  if (!inside) return backwards ? last : first;
  if (backwards && (current === first || current === root)) return last;
  if (!backwards && current === last) return first;
  return null;
}

/**
 * Traps focus in `scrim` (a child of the body) until the returned function is called: the
 * body's other children become inert, the panel takes focus, and on release the opener gets
 * focus back when it is still on the page.
 */
export function trapFocus(
  scrim: HTMLElement,
  panel: HTMLElement,
  opener: Element | null = document.activeElement,
): () => void {
  const madeInert: HTMLElement[] = [];
  for (const child of Array.from(scrim.ownerDocument.body.children)) {
    if (!(child instanceof HTMLElement) || child === scrim || child.inert) continue;
    if (child.matches(LEFT_LIVE)) continue;
    child.inert = true;
    madeInert.push(child);
  }
  if (!panel.contains(document.activeElement)) panel.focus();
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== "Tab") return;
    const next = wrapTab(panel, document.activeElement, event.shiftKey);
    if (!next) return;
    event.preventDefault();
    next.focus();
  };
  scrim.addEventListener("keydown", onKeyDown);
  return () => {
    scrim.removeEventListener("keydown", onKeyDown);
    for (const el of madeInert) el.inert = false;
    if (opener instanceof HTMLElement && opener.isConnected && !opener.closest("[inert]"))
      opener.focus();
  };
}
