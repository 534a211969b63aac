import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { useState } from "react";
import { Menu, MenuItem } from "./Menu";
import { menuFlips } from "./menuKeys";
import { Modal } from "./Modal";

function setup(open = true) {
  const onClose = vi.fn();
  const utils = render(
    <div>
      <p>Outside</p>
      <Menu
        open={open}
        onClose={onClose}
        align="right"
        trigger={<button type="button">Trigger</button>}
      >
        <MenuItem onClick={() => {}}>Ada</MenuItem>
      </Menu>
    </div>,
  );
  return { onClose, ...utils };
}

describe("Menu", () => {
  it("a mouse-down on the trigger or inside the panel keeps it open; one elsewhere closes it", () => {
    const { onClose } = setup();
    fireEvent.mouseDown(screen.getByText("Trigger"));
    fireEvent.mouseDown(screen.getByRole("menuitem", { name: "Ada" }));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(screen.getByText("Outside"));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("Escape closes it; choosing an item does not by itself", () => {
    const { onClose } = setup();
    fireEvent.click(screen.getByRole("menuitem", { name: "Ada" }));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(document, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(screen.getByRole("menu").className).toBe("menu menu-below-right");
  });

  it("listens to nothing while closed", () => {
    const { onClose } = setup(false);
    expect(screen.queryByRole("menu")).toBeNull();
    fireEvent.mouseDown(screen.getByText("Outside"));
    fireEvent.keyDown(document, { key: "Escape" });
    expect(onClose).not.toHaveBeenCalled();
  });
});

it("Escape in a menu inside a modal closes the menu, not the modal", () => {
  const closeMenu = vi.fn();
  const closeModal = vi.fn();
  render(
    <Modal open onClose={closeModal} title="Pick">
      <Menu open onClose={closeMenu} trigger={<button type="button">Trigger</button>}>
        <MenuItem>Ada</MenuItem>
      </Menu>
    </Modal>,
  );
  fireEvent.keyDown(screen.getByRole("menuitem", { name: "Ada" }), { key: "Escape" });
  expect([closeMenu.mock.calls.length, closeModal.mock.calls.length]).toEqual([1, 0]);
});

describe("Menu by keyboard", () => {
  function KeyboardMenu({ kind }: { kind?: "menu" | "dialog" }) {
    const [open, setOpen] = useState(false);
    return (
      <div>
        <Menu
          open={open}
          onClose={() => setOpen(false)}
          kind={kind}
          label="People"
          trigger={
            <button type="button" onClick={() => setOpen(true)}>
              Trigger
            </button>
          }
        >
          {kind === "dialog" && <input aria-label="Search" />}
          <MenuItem onClick={() => setOpen(false)}>Ada</MenuItem>
          <MenuItem disabled>Ben</MenuItem>
          <MenuItem>Cy</MenuItem>
          <MenuItem>Dee</MenuItem>
        </Menu>
      </div>
    );
  }
  const focused = () => document.activeElement?.textContent;

  it("focuses the first item; arrows skip disabled items and wrap, Home and End jump", () => {
    render(<KeyboardMenu />);
    const trigger = screen.getByText("Trigger");
    trigger.focus();
    fireEvent.click(trigger);
    const seen = [focused()];
    for (const key of ["ArrowDown", "ArrowDown", "ArrowDown", "ArrowUp", "End", "Home"]) {
      fireEvent.keyDown(document.activeElement!, { key });
      seen.push(focused());
    }
    expect(seen).toEqual(["Ada", "Cy", "Dee", "Ada", "Dee", "Dee", "Ada"]);
  });

  it.each(["Escape", "Tab"])("%s closes it and gives focus back to the trigger", (key) => {
    render(<KeyboardMenu />);
    fireEvent.click(screen.getByText("Trigger"));
    fireEvent.keyDown(document.activeElement!, { key });
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(screen.getByText("Trigger"));
  });

  it("an item that closes it leaves focus on the trigger", () => {
    render(<KeyboardMenu />);
    fireEvent.click(screen.getByText("Trigger"));
    fireEvent.click(screen.getByRole("menuitem", { name: "Ada" }));
    expect(document.activeElement).toBe(screen.getByText("Trigger"));
  });

  it("as a dialog it focuses its first control, its items are buttons, ArrowDown leaves the search", () => {
    render(<KeyboardMenu kind="dialog" />);
    fireEvent.click(screen.getByText("Trigger"));
    expect(screen.getByRole("dialog", { name: "People" })).toBeTruthy();
    expect(screen.queryByRole("menuitem")).toBeNull();
    expect(document.activeElement).toBe(screen.getByLabelText("Search"));
    fireEvent.keyDown(document.activeElement!, { key: "ArrowDown" });
    expect(focused()).toBe("Ada");
  });
});

describe("menuFlips", () => {
  const viewport = { width: 1000, height: 800 };
  const rect = (left: number, top: number, width = 300, height = 200) => ({
    left,
    right: left + width,
    top,
    bottom: top + height,
    height,
  });
  it.each([
    ["fits", rect(100, 100), 80, { toRight: false, toLeft: false, above: false }],
    ["past the right edge", rect(800, 100), 80, { toRight: true, toLeft: false, above: false }],
    ["past the left edge", rect(-50, 100), 80, { toRight: false, toLeft: true, above: false }],
    [
      "below the bottom, room above",
      rect(100, 700),
      680,
      { toRight: false, toLeft: false, above: true },
    ],
    [
      "below the bottom, no room above",
      rect(100, 700),
      100,
      { toRight: false, toLeft: false, above: false },
    ],
  ])("%s", (_name, r, anchorTop, expected) => {
    expect(menuFlips(r, anchorTop, viewport)).toEqual(expected);
  });
});
