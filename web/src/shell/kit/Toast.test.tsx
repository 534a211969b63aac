import { act, fireEvent, render, renderHook, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ToastProvider, useToast, type ToastApi } from "./Toast";

let api: ToastApi;
function Capture() {
  api = useToast();
  return null;
}

const titles = () => [...document.querySelectorAll(".toast-title")].map((el) => el.textContent);
const advance = async (ms: number) => {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
};

beforeEach(() => {
  vi.useFakeTimers();
  render(
    <ToastProvider>
      <Capture />
    </ToastProvider>,
  );
});
afterEach(() => vi.useRealTimers());

describe("toasts", () => {
  it("stacks newest at the bottom with the tone's class and icon", async () => {
    act(() => {
      api.success("Saved", "Preferences saved.");
      api.error("Could not save");
    });
    expect(titles()).toEqual(["Saved", "Could not save"]);
    const [first, second] = document.querySelectorAll(".toast");
    expect(first!.className).toContain("toast-success");
    expect(first!.querySelector(".toast-body")?.textContent).toBe("Preferences saved.");
    expect(second!.className).toContain("toast-error");
    expect(second!.querySelector(".toast-body")).toBeNull();
  });

  it.each([
    ["info", 3_500, (t: ToastApi) => t.info("x")],
    ["success", 3_500, (t: ToastApi) => t.success("x")],
    ["warn", 3_500, (t: ToastApi) => t.warn("x")],
    ["error", 6_000, (t: ToastApi) => t.error("x")],
    ["push with its own duration", 1_000, (t: ToastApi) => t.push({ title: "x", duration: 1_000 })],
  ])("%s leaves after %i ms", async (_name, duration, show) => {
    act(() => void show(api));
    await advance(duration - 1);
    expect(titles()).toEqual(["x"]);
    await advance(1);
    expect(titles()).toEqual([]);
  });

  it("restarts every countdown when another toast comes", async () => {
    act(() => void api.info("first"));
    await advance(3_000);
    act(() => void api.info("second"));
    await advance(3_000);
    await advance(499);
    expect(titles()).toEqual(["first", "second"]);
    await advance(1);
    expect(titles()).toEqual([]);
  });

  it("restarts every countdown when a toast goes", async () => {
    act(() => {
      api.info("stays");
      api.error("dismissed");
    });
    await advance(3_000);
    fireEvent.click(screen.getAllByRole("button", { name: "Dismiss" })[1]!);
    await advance(3_499);
    expect(titles()).toEqual(["stays"]);
    await advance(1);
    expect(titles()).toEqual([]);
  });

  it("Dismiss removes a toast at once", async () => {
    act(() => void api.warn("Worker restarting"));
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    await advance(1_000);
    expect(titles()).toEqual([]);
  });

  it("numbers toasts from 1 within a provider", async () => {
    let ids: number[] = [];
    act(() => {
      ids = [api.info("a"), api.error("b")];
    });
    expect(ids).toEqual([1, 2]);
  });
});

it("useToast outside the provider throws", () => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  // jsdom reports the render error as an uncaught error event too; keep the output quiet.
  const quiet = (event: ErrorEvent) => event.preventDefault();
  window.addEventListener("error", quiet);
  try {
    expect(() => renderHook(() => useToast())).toThrow(
      "useToast must be used within ToastProvider",
    );
  } finally {
    window.removeEventListener("error", quiet);
  }
});

describe("toasts a user is reading", () => {
  it.each([
    ["the pointer rests on it", "mouseEnter", "mouseLeave"],
    ["focus is in it", "focus", "blur"],
  ] as const)("stay while %s, and count down again after", async (_name, enter, leave) => {
    act(() => void api.info("Saved"));
    const toast = document.querySelector(".toast") as HTMLElement;
    const target = enter === "focus" ? screen.getByRole("button", { name: "Dismiss" }) : toast;
    fireEvent[enter](target);
    await advance(10_000);
    expect(titles()).toEqual(["Saved"]);
    fireEvent[leave](target);
    await advance(3_499);
    expect(titles()).toEqual(["Saved"]);
    await advance(1);
    expect(titles()).toEqual([]);
  });

  it("are announced from a live region outside the page's root", () => {
    const stack = document.querySelector(".toast-stack")!;
    expect(stack.getAttribute("aria-live")).toBe("polite");
    expect(stack.parentElement).toBe(document.body);
  });
});
