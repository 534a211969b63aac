// Until the motion library has loaded (it loads after the first paint), toasts and the sign-in
// screen's message lines still show, and go at once.
import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { FadingLine } from "../signin/FadingLine";
import { ToastProvider, useToast, type ToastApi } from "./Toast";

vi.mock("./lateMotion", () => ({ useMotion: () => undefined }));

describe("before the motion library has loaded", () => {
  it("a toast shows with its tone, dismisses, and leaves at once", () => {
    let api: ToastApi | undefined;
    function Capture() {
      api = useToast();
      return null;
    }
    render(
      <ToastProvider>
        <Capture />
      </ToastProvider>,
    );
    act(() => void api!.error("Could not save", "Try again."));
    const toast = screen.getByRole("alert");
    expect(toast.className).toBe("toast toast-error");
    expect(toast.closest(".toast-stack")?.getAttribute("aria-live")).toBe("polite");
    expect(toast.querySelector(".toast-body")?.textContent).toBe("Try again.");
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it.each([
    ["div", "alert", "field-error"],
    ["p", "status", "signin-notice"],
  ] as const)("a %s line with role %s appears and goes with its text", (as, role, className) => {
    const { rerender, container } = render(
      <FadingLine text={null} as={as} className={className} role={role} />,
    );
    expect(container.childElementCount).toBe(0);
    rerender(
      <FadingLine text="Enter your email first." as={as} className={className} role={role} />,
    );
    const line = screen.getByRole(role);
    expect(line.tagName).toBe(as.toUpperCase());
    expect(line.className).toBe(className);
    expect(line.textContent).toBe("Enter your email first.");
    rerender(<FadingLine text={null} as={as} className={className} role={role} />);
    expect(container.childElementCount).toBe(0);
  });
});
