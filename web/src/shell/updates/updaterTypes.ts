// The update flow's state as the rest of the page sees it.

export type UpdaterStatus =
  "idle" | "checking" | "available" | "downloading" | "installing" | "error";

/** An update the service found: its versions, notes and the service's handle for it. */
export interface AvailableUpdate {
  version: string;
  currentVersion: string;
  date: string | null;
  body: string;
  rawJson: unknown;
  rid: number;
}

export interface UpdaterValue {
  status: UpdaterStatus;
  available: AvailableUpdate | null;
  /** Download progress in whole percent. */
  progress: number;
  checkNow(): Promise<void>;
  install(): Promise<void>;
}
