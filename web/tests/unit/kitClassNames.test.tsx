import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { ToastProvider } from "../../src/shell/kit";
import { KitGallery } from "../browser/gallery/KitGallery";
import { styleSheetClasses } from "./styleSheet";

// Variant classes the kit always writes whose look is the base rule's own.
const BASE_LOOK = new Set(["btn-md", "btn-secondary", "pill-sm"]);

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
    const used = new Set<string>();
    for (const element of document.querySelectorAll("[class]")) {
      for (const name of element.getAttribute("class")!.split(/\s+/)) if (name) used.add(name);
    }
    // The drawer opens from the modal-free page.
    fireEvent.keyDown(document, { key: "Escape" });
    act(() => screen.getByRole("button", { name: "Open drawer" }).click());
    for (const element of document.querySelectorAll(".drawer-scrim [class]")) {
      for (const name of element.getAttribute("class")!.split(/\s+/)) if (name) used.add(name);
    }

    const defined = styleSheetClasses();
    const missing = [...used].filter(
      (name) => !defined.has(name) && !BASE_LOOK.has(name) && !name.startsWith("lucide"),
    );
    expect(missing).toEqual([]);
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
