import { act, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { ToastProvider } from "../../shell/kit";
import type { LaneNotice } from "../../engine/laneRunnerTypes";
import { createStopMemory } from "./stopMemory";
import { useQueueNotices } from "./useQueueNotices";

function harness(memory = createStopMemory(() => () => {})) {
  let send: (notice: LaneNotice) => void = () => {};
  const subscribe = (listener: (notice: LaneNotice) => void) => {
    send = listener;
    return () => {
      send = () => {};
    };
  };
  function Probe() {
    const reloads = useQueueNotices(
      { candidateName: () => "Ann", readinessMessage: () => undefined },
      subscribe,
      memory,
    );
    return <output aria-label="reloads">{reloads}</output>;
  }
  const view = render(
    <ToastProvider>
      <Probe />
    </ToastProvider>,
  );
  return { view, notify: (notice: LaneNotice) => act(() => send(notice)) };
}

describe("useQueueNotices", () => {
  it("the same employer limit twice shows one toast and reloads the limits twice", () => {
    const { notify } = harness();
    const notice: LaneNotice = {
      type: "employer-limit",
      candidateUserId: "c1",
      url: "https://a.test/1",
      reason: "employer-limit: Acme refused; blocked until 2026-03-01",
    };
    notify(notice);
    notify({ ...notice, url: "https://a.test/2" });
    expect(screen.getAllByText("Ann hit Acme's application limit")).toHaveLength(1);
    expect(screen.getByLabelText("reloads").textContent).toBe("2");
  });

  it("stops listening when the page goes", () => {
    const { view, notify } = harness();
    view.unmount();
    notify({ type: "batch-finished" });
    expect(screen.queryByText("Batch finished")).toBeNull();
  });

  it("shows, with the page's own words, the stop it missed while it was not shown", () => {
    let runnerSend: (notice: LaneNotice) => void = () => {};
    const memory = createStopMemory((listener) => {
      runnerSend = listener;
      return () => {};
    });
    runnerSend({ type: "stop", stop: "profile-missing-structural", title: "Batch stopped" });
    harness(memory);
    expect(screen.getByText("This candidate cannot apply yet")).toBeTruthy();
    expect(memory.unread()).toBe(false);
  });
});
