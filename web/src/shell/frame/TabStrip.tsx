// The row of navigation tabs under the shell bar. The active tab is kept in view when the
// window is too narrow for all of them.

import { useLayoutEffect, useRef } from "react";
import { motion } from "framer-motion";
import { cx } from "../kit";
import { underlineSpring } from "../kit/Tabs";
import type { NavTab } from "./navTabs";
import { tabScrollTarget } from "./tabScroll";

export interface TabStripProps {
  tabs: readonly NavTab[];
  current: NavTab | null;
  onSelect(tab: NavTab): void;
  /** Changes of this value re-check that the active tab is visible. */
  scrollKey: string;
  /** Paths of tabs that hold something unread, each with the words that say what. */
  marks?: Readonly<Record<string, string>>;
}

export function TabStrip({ tabs, current, onSelect, scrollKey, marks = {} }: TabStripProps) {
  const strip = useRef<HTMLDivElement>(null);
  const activeTab = useRef<HTMLButtonElement>(null);

  useLayoutEffect(() => {
    const view = strip.current;
    const tab = activeTab.current;
    if (!view || !tab) return;
    const viewBox = view.getBoundingClientRect();
    const tabBox = tab.getBoundingClientRect();
    const target = tabScrollTarget({
      tabLeft: tabBox.left - viewBox.left + view.scrollLeft,
      tabWidth: tabBox.width,
      scrollLeft: view.scrollLeft,
      viewWidth: view.clientWidth,
    });
    if (target !== null) view.scrollLeft = target;
  }, [scrollKey]);

  return (
    <nav className="shell-nav" aria-label="Pages" ref={strip}>
      <div className="shell-nav-inner">
        {tabs.map((tab) => {
          const active = tab === current;
          const mark = marks[tab.path];
          return (
            <button
              key={tab.path}
              ref={active ? activeTab : undefined}
              type="button"
              aria-current={active ? "page" : undefined}
              className={cx("tab-nav", active && "is-active")}
              title={mark}
              data-marked={mark ? "" : undefined}
              onClick={() => onSelect(tab)}
            >
              {tab.label}
              {mark && <span className="tab-mark" aria-hidden="true" />}
              {active && (
                <motion.span
                  className="tab-underline"
                  layoutId="shell-tab-underline"
                  transition={underlineSpring}
                />
              )}
            </button>
          );
        })}
      </div>
    </nav>
  );
}
