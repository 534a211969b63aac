import {
  createContext,
  useContext,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
  type ReactNode,
} from "react";
import { cx } from "./cx";
import { menuFlips, nextItemIndex } from "./menuKeys";

export type MenuCloseReason = "escape" | "outside" | "tab";

/**
 * "menu": a list of actions (role menu, items are menu items). "dialog": a panel that holds a
 * search field, a list or other controls (role dialog, items are plain buttons).
 */
export type MenuKind = "menu" | "dialog";

const MenuKindContext = createContext<MenuKind>("menu");

export interface MenuProps {
  open: boolean;
  onClose: (reason: MenuCloseReason) => void;
  trigger: ReactNode;
  children?: ReactNode;
  align?: "left" | "right";
  kind?: MenuKind;
  /** The panel's accessible name. */
  label?: string;
}

const ITEMS = '[role^="menuitem"]:not(:disabled), [data-menu-item]:not(:disabled)';
const FOCUSABLE =
  'input:not(:disabled), button:not(:disabled), select:not(:disabled), [href], [tabindex]:not([tabindex="-1"])';

/**
 * A drop-down panel under its trigger. While open, a mouse-down outside the trigger and panel,
 * Escape or Tab calls onClose; Escape and Tab also give focus back to the trigger, as does any
 * close that leaves focus nowhere. Opening focuses the first item (or, in a dialog panel, its
 * first control); the arrow keys, Home and End move between items. A panel that would leave
 * the window opens the other way. Choosing an item does not close it: items do that.
 */
export function Menu({
  open,
  onClose,
  trigger,
  children,
  align = "left",
  kind = "menu",
  label,
}: MenuProps) {
  const anchor = useRef<HTMLDivElement>(null);
  const panel = useRef<HTMLDivElement>(null);
  const latestClose = useRef(onClose);
  latestClose.current = onClose;
  const [flip, setFlip] = useState({ toRight: false, toLeft: false, above: false });

  const triggerElement = (): HTMLElement | null => {
    const root = anchor.current;
    if (!root) return null;
    for (const el of Array.from(root.querySelectorAll<HTMLElement>(FOCUSABLE))) {
      if (!panel.current?.contains(el)) return el;
    }
    return null;
  };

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
      triggerElement()?.focus();
      latestClose.current("escape");
    };
    document.addEventListener("mousedown", onMouseDown);
    document.addEventListener("keydown", onKeyDown, true);
    const trigger = triggerElement();
    return () => {
      document.removeEventListener("mousedown", onMouseDown);
      document.removeEventListener("keydown", onKeyDown, true);
      // An item that closed the menu took focus away with it: give it back to the trigger.
      const focused = document.activeElement;
      if (!focused || focused === document.body) trigger?.focus();
    };
  }, [open]);

  // Placed and focused before it is painted, so it never shows outside the window.
  useLayoutEffect(() => {
    if (!open || !panel.current || !anchor.current) {
      setFlip({ toRight: false, toLeft: false, above: false });
      return;
    }
    setFlip(
      menuFlips(panel.current.getBoundingClientRect(), anchor.current.getBoundingClientRect().top, {
        width: document.documentElement.clientWidth,
        height: window.innerHeight,
      }),
    );
    const focusable = panel.current.querySelector<HTMLElement>(
      kind === "menu" ? ITEMS : `[autofocus], ${FOCUSABLE}`,
    );
    // A control inside that focused itself on mount keeps its focus.
    if (!panel.current.contains(document.activeElement)) focusable?.focus();
  }, [open, kind]);

  const onPanelKeyDown = (event: ReactKeyboardEvent<HTMLDivElement>) => {
    if (event.key === "Tab" && kind === "menu") {
      event.preventDefault();
      triggerElement()?.focus();
      latestClose.current("tab");
      return;
    }
    const target = event.target as HTMLElement;
    // Arrows inside a text field belong to the field, except Down from a search field.
    const inField = target.tagName === "INPUT" && (target as HTMLInputElement).type !== "checkbox";
    if (inField && event.key !== "ArrowDown") return;
    if (target.getAttribute("role") === "combobox") return;
    const items = Array.from(panel.current?.querySelectorAll<HTMLElement>(ITEMS) ?? []);
    const index = nextItemIndex(event.key, items.indexOf(target), items.length);
    if (index === null) return;
    event.preventDefault();
    items[index]!.focus();
  };

  const alignRight = align === "right" ? !flip.toLeft : flip.toRight;
  return (
    <div className="menu-anchor" ref={anchor}>
      {trigger}
      {open && (
        <MenuKindContext.Provider value={kind}>
          <div
            ref={panel}
            className={cx(
              "menu",
              alignRight ? "menu-below-right" : "menu-below",
              flip.above && "menu-above",
            )}
            role={kind}
            aria-label={label}
            onKeyDown={onPanelKeyDown}
            onBlur={(event) => {
              // Tabbing out of a dialog panel closes it; focus goes on where Tab sent it.
              const next = event.relatedTarget;
              if (kind === "dialog" && next instanceof Node && !anchor.current?.contains(next))
                latestClose.current("tab");
            }}
          >
            {children}
          </div>
        </MenuKindContext.Provider>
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
  const kind = useContext(MenuKindContext);
  return (
    <button
      type="button"
      role={kind === "menu" ? "menuitem" : undefined}
      data-menu-item={kind === "menu" ? undefined : ""}
      aria-current={kind === "dialog" && active ? "true" : undefined}
      tabIndex={kind === "menu" ? -1 : undefined}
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
  const kind = useContext(MenuKindContext);
  return <div className="menu-sep" role={kind === "menu" ? "separator" : "presentation"} />;
}

/** A search field kept at the top of a long menu. */
export function MenuSearch({ children }: { children: ReactNode }) {
  return <div className="menu-search">{children}</div>;
}
