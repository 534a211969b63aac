// The "Updates" section's status line and button for each state of the update flow.

import type { AvailableUpdate, UpdaterStatus } from "./updaterTypes";

export interface UpdateView {
  status: UpdaterStatus;
  available: AvailableUpdate | null;
  progress: number;
  /** The user pressed the button during this visit of the page. */
  checkedThisVisit: boolean;
}

export function updateStatusLine({ status, available, progress, checkedThisVisit }: UpdateView) {
  const version = available?.version ?? "";
  switch (status) {
    case "checking":
      return "Checking…";
    case "downloading":
      return `Downloading update ${version}… ${progress}%`;
    case "installing":
      return `Installing update ${version}…`;
    case "error":
      return available
        ? `Update ${version} couldn't be installed. Try again.`
        : "Update check failed. Try again.";
    case "available":
      return `Update ${version} is ready to install`;
    case "idle":
      if (available) return `Update ${version} is ready to install`;
      return checkedThisVisit ? "You're up to date" : "Check for updates";
  }
}

export interface UpdateButton {
  label: string;
  busy: boolean;
  primary: boolean;
  /** What pressing it does. */
  action: "install" | "check";
}

export function updateButton({ status, available, progress }: UpdateView): UpdateButton {
  const busy = status === "checking" || status === "downloading" || status === "installing";
  const primary = available !== null;
  const action = available ? "install" : "check";
  if (status === "downloading") return { label: `Downloading ${progress}%`, busy, primary, action };
  if (status === "installing") return { label: "Installing…", busy, primary, action };
  if (status === "error" && available) return { label: "Retry install", busy, primary, action };
  if (available) return { label: "Install and restart", busy, primary, action };
  return { label: "Check for updates", busy, primary, action };
}
