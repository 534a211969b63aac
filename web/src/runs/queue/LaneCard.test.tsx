import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LaneCard } from "./LaneCard";
import { newLane, type LaneState } from "../../engine/laneTypes";

const costs = vi.hoisted(() => ({ shown: true }));
vi.mock("../../partner/costVisibility", () => ({ useCostVisibility: () => costs.shown }));

const START = Date.UTC(2026, 2, 5, 12);
const live = (over: Partial<LaneState> = {}): LaneState => ({
  ...newLane({
    laneId: 0,
    url: "https://www.boards.greenhouse.io/acme/jobs/1",
    candidateId: "c1",
    startedAt: START,
    clientRunId: "run-1",
  }),
  status: "browsing",
  runDir: "/data/runs/apply_1",
  cost: 0.0123,
  ...over,
});

beforeEach(() => {
  vi.useFakeTimers({ now: START });
  costs.shown = true;
});
afterEach(() => vi.useRealTimers());

describe("LaneCard", () => {
  it("an empty third slot reads as idle", () => {
    render(<LaneCard laneIndex={2} />);
    expect(screen.getByLabelText("Lane 3, idle").textContent).toBe("lane 3 · idle");
  });

  it("ticks while live and shows the result's duration once finished", () => {
    const { rerender, container } = render(<LaneCard laneIndex={0} lane={live()} />);
    const clock = () => container.querySelector(".lane-clock")?.textContent;
    act(() => vi.advanceTimersByTime(75_000));
    expect(clock()).toBe("1:15");
    const done = live({ status: "done", result: { result_code: "APPLIED", duration_ms: 90_000 } });
    rerender(<LaneCard laneIndex={0} lane={done} />);
    expect(clock()).toBe("1:30");
    act(() => vi.advanceTimersByTime(10_000));
    expect(clock()).toBe("1:30");
    expect(screen.getByText("Submitted")).toBeTruthy();
  });

  it("a finished lane without a result stops at its last tick", () => {
    const { rerender, container } = render(<LaneCard laneIndex={0} lane={live()} />);
    act(() => vi.advanceTimersByTime(5_000));
    rerender(<LaneCard laneIndex={0} lane={live({ status: "crashed", error: "bridge exited" })} />);
    act(() => vi.advanceTimersByTime(30_000));
    expect(container.querySelector(".lane-clock")?.textContent).toBe("0:05");
    expect(screen.getByText("Crashed")).toBeTruthy();
  });

  it("shows the running cost for a local lane; a cloud lane has no cost, folder or cancel", () => {
    const actions = { onOpenFolder: vi.fn(), onCancel: vi.fn() };
    const { rerender, container } = render(<LaneCard laneIndex={0} lane={live()} {...actions} />);
    expect(container.querySelector(".lane-cost")?.textContent).toBe("$0.0123");
    expect(screen.getByText("Open run folder")).toBeTruthy();
    rerender(<LaneCard laneIndex={0} lane={live({ source: "cloud", laneId: -1, runDir: "" })} />);
    expect(screen.getByTitle("Running on the cloud server").textContent).toContain("Cloud");
    expect(container.querySelector(".lane-cost")).toBeNull();
    expect(screen.queryByText("Open run folder")).toBeNull();
    expect(screen.queryByText("Cancel this lane")).toBeNull();
  });

  it("hides money when costs are hidden", () => {
    costs.shown = false;
    const { container } = render(<LaneCard laneIndex={0} lane={live()} />);
    expect(container.textContent).not.toContain("$");
  });

  it("arms cancel on the first press, cancels on the second, and disarms for a new run", () => {
    const onCancel = vi.fn();
    const onOpen = vi.fn();
    const card = (lane: LaneState) => (
      <LaneCard laneIndex={0} lane={lane} onCancel={onCancel} onOpen={onOpen} />
    );
    const { rerender } = render(card(live({ clientRunId: "pending-1" })));
    fireEvent.click(screen.getByTitle("Cancel this lane"));
    // The run's id arriving with its arguments keeps the cancel armed.
    rerender(card(live()));
    expect(screen.getByTitle("Really cancel this lane").textContent).toBe("Confirm cancel");
    rerender(card(live({ clientRunId: "run-2", startedAt: live().startedAt + 1 })));
    expect(screen.getByText("Cancel this lane")).toBeTruthy();
    fireEvent.click(screen.getByText("Cancel this lane"));
    fireEvent.click(screen.getByText("Confirm cancel"));
    expect(onCancel).toHaveBeenCalledTimes(1);
    // The action buttons do not open the card.
    expect(onOpen).not.toHaveBeenCalled();
  });

  it("opens from its title button and from a click anywhere on it, with no button inside another", () => {
    const onOpen = vi.fn();
    const { container } = render(
      <LaneCard laneIndex={0} lane={live()} onOpen={onOpen} onCancel={() => {}} />,
    );
    const open = screen.getByRole("button", { name: /^Lane 1:/ });
    expect(open.getAttribute("aria-haspopup")).toBe("dialog");
    fireEvent.click(open);
    fireEvent.click(container.querySelector(".lane-rail")!);
    expect(onOpen).toHaveBeenCalledTimes(2);
    expect(container.querySelector('[role="button"], button button')).toBeNull();
    // Its status is a live region the title button is described by.
    const status = screen.getByRole("status");
    expect(open.getAttribute("aria-describedby")).toBe(status.id);
  });

  it("shows the coverage meter when the documents report one and there is no outcome yet", () => {
    render(<LaneCard laneIndex={0} lane={live({ docs: { generating: false, coverage: 87 } })} />);
    expect(screen.getByRole("meter").getAttribute("aria-valuenow")).toBe("87");
    expect(screen.getByText("87%")).toBeTruthy();
  });

  it("names the role by its host when no job facts are known, and by the job's title when they are", () => {
    const { rerender } = render(<LaneCard laneIndex={0} lane={live()} />);
    expect(screen.getByTitle(live().url).textContent).toBe("boards.greenhouse.io");
    rerender(
      <LaneCard
        laneIndex={0}
        lane={live()}
        job={{ title: "Data Analyst", company: "Acme", logo: null }}
      />,
    );
    expect(screen.getByTitle("Data Analyst").textContent).toBe("Data Analyst");
  });
});
