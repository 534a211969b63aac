// The help menu in the shell bar: reopen the walkthrough, or open the dashboard on the web.

import { useRef, useState } from "react";
import { CircleHelp } from "lucide-react";
import { Menu, MenuItem, type MenuCloseReason } from "../kit";
import type { HelpItem } from "./tourRules";

export interface HelpMenuProps {
  items: readonly HelpItem[];
  tourOpen: boolean;
  onTour(): void;
  onDashboard(): void;
}

const LABELS: Record<HelpItem, string> = {
  tour: "Show the walkthrough",
  dashboard: "Open your dashboard on the web",
};

export function HelpMenu({ items, tourOpen, onTour, onDashboard }: HelpMenuProps) {
  const [open, setOpen] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  const shown = items.filter((item) => !(item === "tour" && tourOpen));
  if (shown.length === 0) return null;

  const choose = (item: HelpItem) => {
    button.current?.focus();
    setOpen(false);
    if (item === "tour") onTour();
    else onDashboard();
  };
  const onClose = (reason: MenuCloseReason) => {
    if (reason === "escape") button.current?.focus();
    setOpen(false);
  };

  return (
    <Menu
      open={open}
      onClose={onClose}
      align="right"
      trigger={
        <button
          ref={button}
          type="button"
          className="icon-btn help-trigger"
          title="Help"
          aria-label="Help"
          aria-haspopup="menu"
          aria-expanded={open}
          onClick={() => setOpen((was) => !was)}
        >
          <CircleHelp size={17} aria-hidden="true" />
        </button>
      }
    >
      {shown.map((item) => (
        <MenuItem key={item} onClick={() => choose(item)}>
          {LABELS[item]}
        </MenuItem>
      ))}
    </Menu>
  );
}
