import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { EmployerLimitsPanel } from "./EmployerLimitsPanel";

const lift = vi.hoisted(() => vi.fn());
vi.mock("../../engine/employerLimits", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../engine/employerLimits")>()),
  liftEmployerLimit: lift,
}));

const limits = [
  { id: 1, companyLabel: "Acme", blockedUntil: "2026-03-05T12:00:00Z", evidence: "Refused twice" },
  { id: 2, companyLabel: "Initech", blockedUntil: "not a date", evidence: "" },
];

beforeEach(() => {
  lift.mockReset();
});

describe("EmployerLimitsPanel", () => {
  it("lists each block with its end date and lifts one with the note", async () => {
    lift.mockResolvedValue(undefined);
    const onChanged = vi.fn();
    render(<EmployerLimitsPanel candidateUserId="c1" limits={limits} onChanged={onChanged} />);
    expect(screen.getByText("2 blocked")).toBeTruthy();
    expect(screen.getByText("Blocked until 5 Mar 2026")).toBeTruthy();
    expect(screen.getByText("Blocked until not a date")).toBeTruthy();
    const [first, second] = screen.getAllByText("Lift block");
    fireEvent.click(first!);
    fireEvent.change(screen.getByLabelText("Note for lifting the block"), {
      target: { value: "spoke to them" },
    });
    // Opening another row closes the first one.
    fireEvent.click(second!);
    expect(screen.getAllByLabelText("Note for lifting the block")).toHaveLength(1);
    expect((screen.getByLabelText("Note for lifting the block") as HTMLInputElement).value).toBe(
      "",
    );
    fireEvent.click(screen.getByText("Lift"));
    await waitFor(() => expect(onChanged).toHaveBeenCalledTimes(1));
    expect(lift).toHaveBeenCalledWith("c1", 2, "");
    expect(screen.queryByLabelText("Note for lifting the block")).toBeNull();
  });

  it("keeps the row open with the note as typed when the lift fails", async () => {
    lift.mockImplementation(async () => {
      throw new Error("The block was not lifted");
    });
    render(<EmployerLimitsPanel candidateUserId="c1" limits={limits} onChanged={vi.fn()} />);
    fireEvent.click(screen.getAllByText("Lift block")[0]!);
    fireEvent.change(screen.getByLabelText("Note for lifting the block"), {
      target: { value: "retry" },
    });
    fireEvent.click(screen.getByText("Lift"));
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toBe("The block was not lifted");
    expect((screen.getByLabelText("Note for lifting the block") as HTMLInputElement).value).toBe(
      "retry",
    );
  });

  it("shows nothing without limits, and the failure row with Retry when the load failed", () => {
    const { container, rerender } = render(
      <EmployerLimitsPanel candidateUserId="c1" limits={[]} onChanged={vi.fn()} />,
    );
    expect(container.textContent).toBe("");
    const onRetry = vi.fn();
    rerender(
      <EmployerLimitsPanel
        candidateUserId="c1"
        limits={[]}
        failed
        onRetry={onRetry}
        onChanged={vi.fn()}
      />,
    );
    fireEvent.click(screen.getByText("Retry"));
    expect(onRetry).toHaveBeenCalled();
  });
});
