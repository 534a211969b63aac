// The queue page's controls for the cloud side: the cloud lane stepper and the buttons that send
// the next queued role, or as many as the cloud server takes, to the cloud.
import { LaneStepper } from "../queue/LaneStepper";
import { StartButtons } from "../queue/StartButtons";

export interface CloudStartControlsProps {
  lanes: number;
  /** The cloud server's lane limit. */
  maxLanes: number;
  /** Roles the next transfer may carry: sendable entries within the server's transfer limit. */
  count: number;
  /** The queue is loaded, the cloud is connected and nothing else holds the transfer. */
  canStart: boolean;
  onLanes(delta: 1 | -1): void;
  onSend(count: number): void;
}

export function CloudStartControls(p: CloudStartControlsProps) {
  return (
    <>
      <LaneStepper
        label="Cloud lanes"
        title="How many applications run at once on the cloud"
        lanes={p.lanes}
        limit={p.maxLanes}
        onLanes={p.onLanes}
      />
      <StartButtons
        count={p.count}
        disabled={!p.canStart || p.count === 0}
        onStartNext={() => p.onSend(1)}
        onApplyAll={() => p.onSend(p.count)}
      />
    </>
  );
}
