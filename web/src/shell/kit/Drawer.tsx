import type { ReactNode } from "react";
import { createPortal } from "react-dom";
import { X } from "lucide-react";
import { Button } from "./Button";
import { cx } from "./cx";
import { onScrimMouseDown } from "./Modal";
import { useOverlay } from "./useOverlay";

export interface DrawerProps {
  open: boolean;
  onClose: () => void;
  title?: ReactNode;
  description?: ReactNode;
  children?: ReactNode;
  /** With it the footer offers Cancel and Save changes; without it a single Close. */
  onSave?: () => void;
  saving?: boolean;
  saveDisabled?: boolean;
  error?: ReactNode;
  wide?: boolean;
}

/** A full-height panel at the right edge. Escape and the scrim always close it. */
export function Drawer({
  open,
  onClose,
  title,
  description,
  children,
  onSave,
  saving,
  saveDisabled,
  error,
  wide,
}: DrawerProps) {
  useOverlay(open, onClose);
  if (!open) return null;
  return createPortal(
    <div className="drawer-scrim" onMouseDown={onScrimMouseDown(onClose)}>
      <aside
        className={cx("drawer", wide && "drawer-wide")}
        role="dialog"
        aria-modal="true"
        aria-label={typeof title === "string" ? title : undefined}
      >
        <div className="drawer-header">
          <div>
            {title && <h2 className="drawer-title">{title}</h2>}
            {description && <p className="drawer-desc">{description}</p>}
          </div>
          <button
            type="button"
            className="icon-btn"
            aria-label="Close"
            title="Close"
            onClick={onClose}
          >
            <X size={16} aria-hidden="true" />
          </button>
        </div>
        <div className="drawer-body">{children}</div>
        <div className="drawer-footer">
          {error && <div className="field-error">{error}</div>}
          {onSave ? (
            <>
              <Button onClick={onClose} disabled={saving}>
                Cancel
              </Button>
              <Button variant="primary" onClick={onSave} loading={saving} disabled={saveDisabled}>
                Save changes
              </Button>
            </>
          ) : (
            <Button onClick={onClose}>Close</Button>
          )}
        </div>
      </aside>
    </div>,
    document.body,
  );
}
