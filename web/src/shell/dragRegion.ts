// Window drag regions: a mouse-down on an element marked with the attribute below moves the
// window (a double click maximises or restores it). Buttons, links and fields inside a region
// keep working, and a part can opt out with data-drag-region="false".

import { invoke } from "../host/host";

export const DRAG_REGION_ATTRIBUTE = "data-drag-region";

/** Spread onto an element to make it a drag region. */
export const dragRegion = { [DRAG_REGION_ATTRIBUTE]: "" } as const;
/** Spread onto an interactive group inside a drag region. */
export const noDragRegion = { [DRAG_REGION_ATTRIBUTE]: "false" } as const;

const INTERACTIVE =
  "button, a, input, select, textarea, label, [role='button'], [contenteditable='true']";

/** The command a primary-button mouse-down on the target starts, or none. */
export function dragCommandFor(target: EventTarget | null, clicks: number): string | null {
  if (!(target instanceof Element)) return null;
  const region = target.closest(`[${DRAG_REGION_ATTRIBUTE}]`);
  if (!region || region.getAttribute(DRAG_REGION_ATTRIBUTE) === "false") return null;
  const interactive = target.closest(INTERACTIVE);
  if (interactive && region.contains(interactive)) return null;
  return clicks === 2 ? "plugin:window|internal_toggle_maximize" : "plugin:window|start_dragging";
}

export function installDragRegions(doc: Document = document): () => void {
  const onMouseDown = (event: MouseEvent) => {
    if (event.button !== 0) return;
    const command = dragCommandFor(event.target, event.detail);
    if (!command) return;
    event.preventDefault();
    invoke(command).catch((error) => console.warn("[window] drag failed", error));
  };
  doc.addEventListener("mousedown", onMouseDown);
  return () => doc.removeEventListener("mousedown", onMouseDown);
}
