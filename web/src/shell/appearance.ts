// The appearance choice lives in the web view's local storage, not in settings.json, so it can
// be applied before the first render without waiting for the host.

import { browserStorageKeys } from "./settingsKeys";

export type Appearance = "system" | "light" | "dark";

export const APPEARANCES: readonly Appearance[] = ["system", "light", "dark"];

type Storage = Pick<globalThis.Storage, "getItem" | "setItem">;

export function parseAppearance(value: unknown): Appearance {
  return APPEARANCES.includes(value as Appearance) ? (value as Appearance) : "system";
}

/** The stored choice; anything else, or a storage that cannot be read, is "system". */
export function readAppearance(storage: Storage = localStorage): Appearance {
  try {
    return parseAppearance(storage.getItem(browserStorageKeys.appearance));
  } catch {
    return "system";
  }
}

/** Sets or removes the root's data-theme, then remembers the choice (a failed write is ignored). */
export function applyAppearance(
  choice: Appearance,
  root: HTMLElement = document.documentElement,
  storage: Storage = localStorage,
): void {
  if (choice === "system") root.removeAttribute("data-theme");
  else root.setAttribute("data-theme", choice);
  try {
    storage.setItem(browserStorageKeys.appearance, choice);
  } catch {
    // The choice still holds for this run; it is simply not remembered.
  }
}
