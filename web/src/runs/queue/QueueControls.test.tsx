import { render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { QueueControls, type QueueControlsProps } from "./QueueControls";

const props = (over: Partial<QueueControlsProps>): QueueControlsProps => ({
  queueReady: true,
  queueLength: 3,
  readyCount: 3,
  pasteOpen: false,
  batchActive: false,
  stopping: false,
  laneActive: false,
  lanes: 2,
  laneLimit: 5,
  headless: false,
  onTogglePaste: vi.fn(),
  onClear: vi.fn(),
  onHeadless: vi.fn(),
  onLanes: vi.fn(),
  onStartNext: vi.fn(),
  onApplyAll: vi.fn(),
  onStop: vi.fn(),
  onCancelAll: vi.fn(),
  ...over,
});

describe("the lane stepper", () => {
  it.each([
    ["idle", {}, false],
    ["during a batch", { batchActive: true }, true],
    ["during a single run", { laneActive: true }, true],
  ])("%s: locked %s", (_name, over, locked) => {
    render(<QueueControls {...props(over)} />);
    for (const label of ["Fewer lanes", "More lanes"])
      expect((screen.getByLabelText(label) as HTMLButtonElement).disabled).toBe(locked);
  });
});
