// The one line the queue page shows about the cloud: sign-in waiting, connected with its lanes,
// connecting, unavailable, or not connected.
import type { CloudCapacityFigures } from "./cloudLanes";

export interface StatusLineFacts {
  connected: boolean;
  observing: boolean;
  error: string;
  capacity: CloudCapacityFigures | null;
  maxLanes: number;
  /** The candidate's cloud lane setting: a transfer never asks for more. */
  lanes: number;
  dryRun: boolean;
  delegatedDryRuns: boolean;
  delegatedExecution: boolean;
  /** Waiting jobs that need a fresh sign-in. */
  needAuth: number;
}

export function cloudStatusText(f: StatusLineFacts): string {
  if (f.needAuth > 0)
    return `Cloud sign-in expired · ${f.needAuth} ${f.needAuth === 1 ? "role is" : "roles are"} waiting`;
  if (f.connected) {
    let text = "Cloud connected · ";
    text += f.capacity
      ? // Free lanes beyond the server's limit for a candidate, or beyond the lanes the setting
        // asks for, are not this candidate's to use.
        `${Math.min(f.capacity.available_lanes, f.maxLanes, Math.max(1, f.lanes))} of ${f.maxLanes} lanes free`
      : `up to ${f.maxLanes} lanes`;
    if (f.capacity && f.capacity.available_queue_slots === 0)
      text += " · the server queue is full, retry later";
    const delegated = f.dryRun ? f.delegatedDryRuns : f.delegatedExecution;
    text += delegated
      ? " · keeps going after you close the app"
      : " · reconnect when sign-in expires";
    return text;
  }
  if (f.observing) return f.error ? "Cloud unavailable · retrying" : "Connecting to the cloud…";
  return "Connect to send roles to the cloud.";
}
