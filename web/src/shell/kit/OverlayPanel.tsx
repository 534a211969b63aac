import { useLayoutEffect, useRef, type MouseEvent, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { X } from "lucide-react";
import { cx } from "./cx";
import { trapFocus } from "./focusTrap";

export interface OverlayPanelProps {
  /** Class prefix of the family: "modal" or "drawer". */
  kind: "modal" | "drawer";
  wide?: boolean;
  title?: ReactNode;
  description?: ReactNode;
  /** Closes from the scrim and the close button; none means the overlay cannot be dismissed. */
  onDismiss: (() => void) | null;
  children?: ReactNode;
  footer?: ReactNode;
}

/** The scrim, the dialog panel and its header, drawn into the document body. */
export function OverlayPanel({
  kind,
  wide,
  title,
  description,
  onDismiss,
  children,
  footer,
}: OverlayPanelProps) {
  const Panel = kind === "drawer" ? "aside" : "div";
  const scrim = useRef<HTMLDivElement>(null);
  const panel = useRef<HTMLElement>(null);
  // The opener is remembered while rendering, before a field inside can focus itself.
  const opener = useRef(typeof document === "undefined" ? null : document.activeElement);
  useLayoutEffect(() => trapFocus(scrim.current!, panel.current!, opener.current), []);
  const onScrimMouseDown = (event: MouseEvent) => {
    // Only a press on the scrim itself, not one that starts inside the panel.
    if (onDismiss && event.target === event.currentTarget) onDismiss();
  };
  return createPortal(
    <div ref={scrim} className={`${kind}-scrim`} onMouseDown={onScrimMouseDown}>
      <Panel
        ref={panel as never}
        tabIndex={-1}
        className={cx(kind, wide && `${kind}-wide`)}
        role="dialog"
        aria-modal="true"
        aria-label={typeof title === "string" ? title : undefined}
      >
        <div className={`${kind}-header`}>
          <div>
            {title && <h2 className={`${kind}-title`}>{title}</h2>}
            {description && <p className={`${kind}-desc`}>{description}</p>}
          </div>
          {onDismiss && (
            <button
              type="button"
              className="icon-btn"
              aria-label="Close"
              title="Close"
              onClick={onDismiss}
            >
              <X size={16} aria-hidden="true" />
            </button>
          )}
        </div>
        <div className={`${kind}-body`}>{children}</div>
        {footer && <div className={`${kind}-footer`}>{footer}</div>}
      </Panel>
    </div>,
    document.body,
  );
}
