import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { FirstRunTour } from "./FirstRunTour";
import { HelpMenu } from "./HelpMenu";
import type { TourOpener } from "./tourRules";
import { TOUR_STEPS } from "./tourSteps";

function renderTour(openedBy: TourOpener, dashboardAvailable = true) {
  const onStep = vi.fn();
  const onClose = vi.fn();
  const onOpenDashboard = vi.fn();
  const view = render(
    <FirstRunTour
      steps={TOUR_STEPS}
      dashboardAvailable={dashboardAvailable}
      openedBy={openedBy}
      onStep={onStep}
      onClose={onClose}
      onOpenDashboard={onOpenDashboard}
    />,
  );
  const card = view.container.querySelector(".tour-card") as HTMLElement;
  return { onStep, onClose, onOpenDashboard, card, ...view };
}

const press = (name: string) => fireEvent.click(screen.getByRole("button", { name }));

describe("the walkthrough card", () => {
  it("opened by itself, does not report the first step but takes the focus; steps move on", () => {
    const { onStep, card } = renderTour("auto");
    expect(onStep).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(card);
    expect(screen.getByText("Step 1 of 5")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Back" }) as HTMLButtonElement).disabled).toBe(true);
    press("Next");
    expect(card.dataset.step).toBe("queue");
    expect(onStep).toHaveBeenLastCalledWith(TOUR_STEPS[1]);
    press("Back");
    expect(onStep).toHaveBeenLastCalledWith(TOUR_STEPS[0]);
  });

  it("opened from the help menu, reports the first step at once and takes the focus", () => {
    const opener = document.createElement("button");
    document.body.append(opener);
    opener.focus();
    const { onStep, card, unmount } = renderTour("help");
    expect(onStep).toHaveBeenCalledWith(TOUR_STEPS[0]);
    expect(document.activeElement).toBe(card);
    unmount();
    expect(document.activeElement).toBe(opener);
    opener.remove();
  });

  it("'Done' on the last step finishes, with the dashboard link there", () => {
    const { onClose, onOpenDashboard } = renderTour("auto");
    for (let step = 1; step < TOUR_STEPS.length; step++) press("Next");
    expect(screen.getByText("Step 5 of 5")).toBeTruthy();
    press("Open your dashboard on the web");
    expect(onOpenDashboard).toHaveBeenCalled();
    press("Done");
    expect(onClose).toHaveBeenCalledWith("finished");
  });

  it("Escape, inside the card or anywhere else, and 'Skip' close it as skipped", () => {
    const { onClose, card } = renderTour("auto", false);
    fireEvent.keyDown(card, { key: "Escape" });
    fireEvent.keyDown(document.body, { key: "Escape" });
    press("Skip");
    expect(onClose.mock.calls).toEqual([["skipped"], ["skipped"], ["skipped"]]);
    expect(screen.queryByText("Open your dashboard on the web")).toBeNull();
  });

  it("leaves Escape to a dialog open on top of the page", () => {
    const scrim = document.createElement("div");
    scrim.className = "modal-scrim";
    document.body.append(scrim);
    const { onClose } = renderTour("auto");
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(onClose).not.toHaveBeenCalled();
    scrim.remove();
  });

  it("keeps the focus in the card when a step change leaves it on a disabled button", () => {
    const { card } = renderTour("auto");
    press("Next");
    const back = screen.getByRole("button", { name: "Back" });
    back.focus();
    act(() => back.click());
    expect(document.activeElement).toBe(card);
  });
});

describe("the help menu", () => {
  it("is not shown without items, and leaves out the walkthrough while it is open", () => {
    const { container, rerender } = render(
      <HelpMenu items={[]} tourOpen={false} onTour={vi.fn()} onDashboard={vi.fn()} />,
    );
    expect(container.innerHTML).toBe("");
    rerender(<HelpMenu items={["tour"]} tourOpen onTour={vi.fn()} onDashboard={vi.fn()} />);
    expect(container.innerHTML).toBe("");
    const onDashboard = vi.fn();
    rerender(
      <HelpMenu
        items={["tour", "dashboard"]}
        tourOpen
        onTour={vi.fn()}
        onDashboard={onDashboard}
      />,
    );
    press("Help");
    expect(screen.getAllByRole("menuitem").map((item) => item.textContent)).toEqual([
      "Open your dashboard on the web",
    ]);
    fireEvent.click(screen.getByRole("menuitem"));
    expect(onDashboard).toHaveBeenCalled();
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Help" }));
  });

  it("Escape closes the menu and gives the focus back to its button", () => {
    render(<HelpMenu items={["tour"]} tourOpen={false} onTour={vi.fn()} onDashboard={vi.fn()} />);
    press("Help");
    screen.getByRole("menuitem").focus();
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Help" }));
  });
});
