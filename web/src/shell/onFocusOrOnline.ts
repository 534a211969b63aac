// Reads that may have missed a change re-run when the user comes back to the window or the
// network returns.

/** Calls the handler on every window focus and "online" event; returns the unsubscribe. */
export function onFocusOrOnline(handler: () => void, target: Window = window): () => void {
  target.addEventListener("focus", handler);
  target.addEventListener("online", handler);
  return () => {
    target.removeEventListener("focus", handler);
    target.removeEventListener("online", handler);
  };
}
