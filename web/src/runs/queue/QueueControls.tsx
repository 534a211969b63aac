// The queue page's control row: paste and clear, where new applications run, the browser
// switch, the lane stepper and the start or stop buttons.

import type { ReactNode } from "react";
import { ClipboardPaste, Square, Trash2 } from "lucide-react";
import { Button, Segmented } from "../../shell/kit";
import { LaneStepper } from "./LaneStepper";
import { StartButtons } from "./StartButtons";

export interface QueueControlsProps {
  queueReady: boolean;
  queueLength: number;
  readyCount: number;
  pasteOpen: boolean;
  batchActive: boolean;
  stopping: boolean;
  /** A local lane holds a run. */
  laneActive: boolean;
  lanes: number;
  laneLimit: number;
  headless: boolean;
  onTogglePaste(): void;
  onClear(): void;
  onHeadless(headless: boolean): void;
  onLanes(delta: 1 | -1): void;
  onStartNext(): void;
  onApplyAll(): void;
  onStop(): void;
  onCancelAll(): void;
  /** Where new applications run; this computer when not given. */
  runOn?: "laptop" | "cloud";
  onRunOn?(runOn: "laptop" | "cloud"): void;
  /** A cloud transfer is being prepared, sent or resolved: nothing starts here meanwhile. */
  cloudBusy?: boolean;
  /** The cloud's stepper and start buttons, shown in place of this computer's on the cloud. */
  cloudStart?: ReactNode;
  /** Shown at the end of the row ("Cancel cloud runs"). */
  trailing?: ReactNode;
}

export function QueueControls(p: QueueControlsProps) {
  const canStart = p.queueReady && p.readyCount > 0 && !p.laneActive && !p.cloudBusy;
  const onCloud = p.runOn === "cloud";
  return (
    <div className="queue-controls">
      <Button
        size="sm"
        iconLeft={<ClipboardPaste size={14} />}
        disabled={!p.queueReady}
        aria-expanded={p.pasteOpen}
        onClick={p.onTogglePaste}
      >
        {p.pasteOpen ? "Hide paste" : "Paste URLs"}
      </Button>
      <Button
        size="sm"
        variant="ghost"
        iconLeft={<Trash2 size={14} />}
        disabled={!p.queueReady || p.queueLength === 0 || p.batchActive}
        onClick={p.onClear}
      >
        Clear
      </Button>
      <span className="queue-controls-spacer" />
      {p.onRunOn && (
        <span title="Where new applications run">
          <Segmented
            aria-label="Run on"
            items={[
              { value: "laptop", label: "This laptop" },
              { value: "cloud", label: "Cloud" },
            ]}
            value={p.runOn ?? "laptop"}
            onChange={p.onRunOn}
          />
        </span>
      )}
      {!onCloud && (
        <span title="Applies from each lane's next run">
          <Segmented
            aria-label="Browser"
            items={[
              { value: "visible", label: "Visible" },
              { value: "background", label: "Background" },
            ]}
            value={p.headless ? "background" : "visible"}
            onChange={(value) => p.onHeadless(value === "background")}
          />
        </span>
      )}
      {onCloud && !p.batchActive ? (
        p.cloudStart
      ) : (
        <>
          <LaneStepper
            label="Parallel lanes"
            title={`How many applications run at once. Your limit is ${p.laneLimit}.`}
            lanes={p.lanes}
            limit={p.laneLimit}
            locked={p.batchActive || p.laneActive}
            onLanes={p.onLanes}
          />
        </>
      )}
      {p.batchActive ? (
        <>
          <Button
            size="sm"
            iconLeft={<Square size={13} />}
            disabled={p.stopping}
            onClick={p.onStop}
          >
            {p.stopping ? "Stopping…" : "Stop after current"}
          </Button>
          <Button size="sm" variant="danger" onClick={p.onCancelAll}>
            Cancel all now
          </Button>
        </>
      ) : onCloud ? null : (
        <StartButtons
          count={p.readyCount}
          disabled={!canStart}
          onStartNext={p.onStartNext}
          onApplyAll={p.onApplyAll}
        />
      )}
      {p.trailing}
    </div>
  );
}
