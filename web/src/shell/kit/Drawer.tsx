import type { ReactNode } from "react";
import { Button } from "./Button";
import { OverlayPanel } from "./OverlayPanel";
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

/** A full-height panel at the right edge. Escape and the scrim always close it, even while saving. */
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
  const footer = (
    <>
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
    </>
  );
  return (
    <OverlayPanel
      kind="drawer"
      wide={wide}
      title={title}
      description={description}
      onDismiss={onClose}
      footer={footer}
    >
      {children}
    </OverlayPanel>
  );
}
