import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { Menu, MenuItem } from "./Menu";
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
