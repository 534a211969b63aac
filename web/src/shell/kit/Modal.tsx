import type { MouseEvent, ReactNode } from "react";
import { createPortal } from "react-dom";
import { X } from "lucide-react";
import { cx } from "./cx";
import { useOverlay } from "./useOverlay";

export interface ModalProps {
  open: boolean;
  onClose: () => void;
  title?: ReactNode;
  description?: ReactNode;
  children?: ReactNode;
  footer?: ReactNode;
  wide?: boolean;
  /** When false, neither Escape nor the scrim closes it and there is no close button. */
  dismissible?: boolean;
}

/** Calls `close` for a mouse-down on the scrim itself, not on the panel inside it. */
export const onScrimMouseDown = (close: (() => void) | null) => (event: MouseEvent) => {
  if (close && event.target === event.currentTarget) close();
};

export function Modal({
  open,
  onClose,
  title,
  description,
  children,
  footer,
  wide,
  dismissible = true,
}: ModalProps) {
  const close = dismissible ? onClose : null;
  useOverlay(open, close);
  if (!open) return null;
  return createPortal(
    <div className="modal-scrim" onMouseDown={onScrimMouseDown(close)}>
      <div
        className={cx("modal", wide && "modal-wide")}
        role="dialog"
        aria-modal="true"
        aria-label={typeof title === "string" ? title : undefined}
      >
        <div className="modal-header">
          <div>
            {title && <h2 className="modal-title">{title}</h2>}
            {description && <p className="modal-desc">{description}</p>}
          </div>
          {dismissible && (
            <button
              type="button"
              className="icon-btn"
              aria-label="Close"
              title="Close"
              onClick={onClose}
            >
              <X size={16} aria-hidden="true" />
            </button>
          )}
        </div>
        <div className="modal-body">{children}</div>
        {footer && <div className="modal-footer">{footer}</div>}
      </div>
    </div>,
    document.body,
  );
}
