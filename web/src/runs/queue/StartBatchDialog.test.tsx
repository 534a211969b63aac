import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { StartBatchDialog, type PendingBatch } from "./StartBatchDialog";

const pending: PendingBatch = {
  count: 4,
  lanes: 2,
  worstCaseUsd: 14,
  maxPerRun: 3.5,
  candidateUserId: "c1",
  candidateLabel: null,
  background: true,
};

describe("StartBatchDialog", () => {
  it("lists the batch, with the cost ceiling only when costs are shown", () => {
    const { rerender } = render(
      <StartBatchDialog
        pending={pending}
        showCosts
        canStart
        onCancel={vi.fn()}
        onConfirm={vi.fn()}
      />,
    );
    expect(
      screen.getByText("Real applications will be submitted for this candidate."),
    ).toBeTruthy();
    expect(screen.getByText("$14.00 ($3.5 max per run)")).toBeTruthy();
    expect(screen.getByText("In the background")).toBeTruthy();
    expect(screen.getByText(/^Chrome runs without opening windows\./)).toBeTruthy();
    rerender(
      <StartBatchDialog
        pending={pending}
        showCosts={false}
        canStart
        onCancel={vi.fn()}
        onConfirm={vi.fn()}
      />,
    );
    expect(screen.queryByText("Cost ceiling")).toBeNull();
  });

  it("confirms the pending batch, and cannot while the queue is not ready", () => {
    const onConfirm = vi.fn();
    const { rerender } = render(
      <StartBatchDialog
        pending={pending}
        showCosts
        canStart
        onCancel={vi.fn()}
        onConfirm={onConfirm}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: "Apply to 4" }));
    expect(onConfirm).toHaveBeenCalledWith(pending);
    rerender(
      <StartBatchDialog
        pending={pending}
        showCosts
        canStart={false}
        onCancel={vi.fn()}
        onConfirm={onConfirm}
      />,
    );
    expect((screen.getByRole("button", { name: "Apply to 4" }) as HTMLButtonElement).disabled).toBe(
      true,
    );
  });
});
