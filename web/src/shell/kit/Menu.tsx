import { useEffect, useRef, type ReactNode } from "react";
import { cx } from "./cx";

export type MenuCloseReason = "escape" | "outside";

export interface MenuProps {
  open: boolean;
  onClose: (reason: MenuCloseReason) => void;
  trigger: ReactNode;
  children?: ReactNode;
  align?: "left" | "right";
}

/**
 * A drop-down panel under its trigger. While open, a mouse-down outside the trigger and panel,
 * or the Escape key, calls onClose. Choosing an item does not close it: items do that.
 */
export function Menu({ open, onClose, trigger, children, align = "left" }: MenuProps) {
  const anchor = useRef<HTMLDivElement>(null);
  const latestClose = useRef(onClose);
  latestClose.current = onClose;

  useEffect(() => {
    if (!open) return;
    const onMouseDown = (event: MouseEvent) => {
      if (anchor.current && event.target instanceof Node && anchor.current.contains(event.target))
        return;
      latestClose.current("outside");
    };
    // Escape is taken before it reaches a dialog the menu sits in, so it closes the menu only.
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.stopPropagation();
      latestClose.current("escape");
    };
    document.addEventListener("mousedown", onMouseDown);
    document.addEventListener("keydown", onKeyDown, true);
    return () => {
      document.removeEventListener("mousedown", onMouseDown);
      document.removeEventListener("keydown", onKeyDown, true);
    };
  }, [open]);

  return (
    <div className="menu-anchor" ref={anchor}>
      {trigger}
      {open && (
        <div
          className={cx("menu", align === "right" ? "menu-below-right" : "menu-below")}
          role="menu"
        >
          {children}
        </div>
      )}
    </div>
  );
}

export interface MenuItemProps {
  children: ReactNode;
  onClick?: () => void;
  active?: boolean;
  danger?: boolean;
  disabled?: boolean;
  icon?: ReactNode;
  title?: string;
}

export function MenuItem({
  children,
  onClick,
  active,
  danger,
  disabled,
  icon,
  title,
}: MenuItemProps) {
  return (
    <button
      type="button"
      role="menuitem"
      title={title}
      className={cx("menu-item", active && "is-active", danger && "menu-item-danger")}
      disabled={disabled}
      onClick={onClick}
    >
      {icon}
      {children}
    </button>
  );
}

export function MenuLabel({ children }: { children: ReactNode }) {
  return <div className="menu-label eyebrow">{children}</div>;
}

export function MenuSeparator() {
  return <div className="menu-sep" role="separator" />;
}

/** A search field kept at the top of a long menu. */
export function MenuSearch({ children }: { children: ReactNode }) {
  return <div className="menu-search">{children}</div>;
}
