// The queue page's control row: paste and clear, the browser switch, the lane stepper and the
// start or stop buttons.

import { ClipboardPaste, Minus, Play, Plus, Square, Trash2, Zap } from "lucide-react";
import { Button, Segmented } from "../shell/kit";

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
}

export function QueueControls(p: QueueControlsProps) {
  const canStart = p.queueReady && p.readyCount > 0 && !p.laneActive;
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
      <div
        className="stepper"
        role="group"
        aria-label="Parallel lanes"
        title={`How many applications run at once. Your limit is ${p.laneLimit}.`}
      >
        <Button
          size="sm"
          variant="ghost"
          aria-label="Fewer lanes"
          iconLeft={<Minus size={13} />}
          disabled={p.batchActive || p.lanes <= 1}
          onClick={() => p.onLanes(-1)}
        />
        <span className="stepper-count">
          {p.lanes} {p.lanes === 1 ? "lane" : "lanes"}
        </span>
        <Button
          size="sm"
          variant="ghost"
          aria-label="More lanes"
          iconLeft={<Plus size={13} />}
          disabled={p.batchActive || p.lanes >= p.laneLimit}
          onClick={() => p.onLanes(1)}
        />
      </div>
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
      ) : (
        <>
          <Button
            size="sm"
            iconLeft={<Play size={13} />}
            disabled={!canStart}
            onClick={p.onStartNext}
          >
            Start the next one
          </Button>
          <Button
            size="sm"
            variant="primary"
            iconLeft={<Zap size={13} />}
            disabled={!canStart}
            onClick={p.onApplyAll}
          >
            Apply to all {p.readyCount}
          </Button>
        </>
      )}
    </div>
  );
}
