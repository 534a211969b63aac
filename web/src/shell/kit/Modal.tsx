import type { ReactNode } from "react";
import { OverlayPanel } from "./OverlayPanel";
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
  const dismiss = dismissible ? onClose : null;
  useOverlay(open, dismiss);
  if (!open) return null;
  return (
    <OverlayPanel
      kind="modal"
      wide={wide}
      title={title}
      description={description}
      onDismiss={dismiss}
      footer={footer}
    >
      {children}
    </OverlayPanel>
  );
}
