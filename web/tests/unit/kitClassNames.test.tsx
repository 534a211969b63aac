import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { ToastProvider } from "../../src/shell/kit";
import { KitGallery } from "../browser/gallery/KitGallery";
import { classesWithoutRule, collectClassNames } from "./styleSheet";

describe("the kit's class names", () => {
  it("every class the kit draws has a rule in the style sheet", () => {
    render(
      <ToastProvider>
        <KitGallery />
      </ToastProvider>,
    );
    // Open everything that only exists while open.
    fireEvent.click(screen.getByTestId("menu-trigger"));
    for (const name of [
      "Success toast",
      "Error toast",
      "Warning toast",
      "Info toast",
      "Open modal",
    ]) {
      act(() => screen.getByRole("button", { name }).click());
    }
    const used = collectClassNames();
    // The drawer opens from the modal-free page.
    fireEvent.keyDown(document, { key: "Escape" });
    act(() => screen.getByRole("button", { name: "Open drawer" }).click());
    collectClassNames(".drawer-scrim [class]", used);

    expect(classesWithoutRule(used)).toEqual([]);
    // The check saw the overlays and toasts, not just the static page.
    for (const name of [
      "menu",
      "modal",
      "drawer",
      "toast-error",
      "toast-warn",
      "brand-partner",
      "ring-empty",
    ]) {
      expect(used.has(name), name).toBe(true);
    }
  });
});
