import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Drawer } from "./Drawer";
import { Modal } from "./Modal";

afterEach(() => {
  document.body.style.overflow = "";
});

const scrim = (kind: "modal" | "drawer") => document.querySelector(`.${kind}-scrim`)!;

describe("Modal", () => {
  it("a dismissible modal closes on Escape and on a press on the scrim, not on the panel", () => {
    const onClose = vi.fn();
    render(<Modal open onClose={onClose} title="Discard?" />);
    fireEvent.mouseDown(screen.getByRole("dialog"));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(scrim("modal"));
    fireEvent.keyDown(document, { key: "Escape" });
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(onClose).toHaveBeenCalledTimes(3);
  });

  it("a modal that is not dismissible ignores Escape and the scrim and has no close button", () => {
    const onClose = vi.fn();
    render(<Modal open onClose={onClose} dismissible={false} title="Sign in as yourself" />);
    fireEvent.keyDown(document, { key: "Escape" });
    fireEvent.mouseDown(scrim("modal"));
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.queryByRole("button", { name: "Close" })).toBeNull();
  });

  it("draws nothing while closed and blocks page scrolling while open", () => {
    document.body.style.overflow = "scroll";
    const { rerender } = render(<Modal open={false} onClose={() => {}} />);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.body.style.overflow).toBe("scroll");
    rerender(<Modal open onClose={() => {}} />);
    expect(document.body.style.overflow).toBe("hidden");
    rerender(<Modal open={false} onClose={() => {}} />);
    expect(document.body.style.overflow).toBe("scroll");
  });
});

describe("nested overlays", () => {
  function Nested({
    outer,
    inner,
    onOuter,
    onInner,
  }: {
    outer: boolean;
    inner: boolean;
    onOuter?: () => void;
    onInner?: () => void;
  }) {
    return (
      <>
        <Drawer open={outer} onClose={onOuter ?? (() => {})} title="Outer" />
        <Modal open={inner} onClose={onInner ?? (() => {})} title="Inner" />
      </>
    );
  }

  it.each([
    ["inner first", [true, false], [false, false]],
    ["outer first", [false, true], [false, false]],
  ] as const)(
    "page scrolling comes back only when the last one closes (%s)",
    (_name, afterFirst, afterBoth) => {
      document.body.style.overflow = "auto";
      const { rerender } = render(<Nested outer inner />);
      expect(document.body.style.overflow).toBe("hidden");
      rerender(<Nested outer={afterFirst[0]} inner={afterFirst[1]} />);
      expect(document.body.style.overflow).toBe("hidden");
      rerender(<Nested outer={afterBoth[0]} inner={afterBoth[1]} />);
      expect(document.body.style.overflow).toBe("auto");
    },
  );

  it("Escape closes only the innermost overlay", () => {
    const onOuter = vi.fn();
    const onInner = vi.fn();
    render(<Nested outer inner onOuter={onOuter} onInner={onInner} />);
    fireEvent.keyDown(document, { key: "Escape" });
    expect(onInner).toHaveBeenCalledTimes(1);
    expect(onOuter).not.toHaveBeenCalled();
  });
});

describe("Drawer", () => {
  it("offers Cancel and Save changes with onSave; Cancel is disabled while saving but Escape still closes", () => {
    const onClose = vi.fn();
    const onSave = vi.fn();
    render(
      <Drawer
        open
        onClose={onClose}
        onSave={onSave}
        saving
        title="Edit"
        error="Title is required."
      />,
    );
    expect(screen.getByRole("button", { name: "Cancel" })).toHaveProperty("disabled", true);
    expect(screen.getByRole("button", { name: "Save changes" })).toHaveProperty("disabled", true);
    expect(screen.getByText("Title is required.").className).toBe("field-error");
    fireEvent.keyDown(document, { key: "Escape" });
    fireEvent.mouseDown(scrim("drawer"));
    expect(onClose).toHaveBeenCalledTimes(2);
    expect(onSave).not.toHaveBeenCalled();
  });

  it("offers a single Close without onSave", () => {
    const onClose = vi.fn();
    render(<Drawer open onClose={onClose} title="Details" />);
    const footer = document.querySelector(".drawer-footer")!;
    expect([...footer.querySelectorAll("button")].map((b) => b.textContent)).toEqual(["Close"]);
  });
});

describe("focus in an overlay", () => {
  function Page({ open, autoFocus }: { open: boolean; autoFocus?: boolean }) {
    return (
      <div id="page">
        <button type="button">Opener</button>
        <Drawer open={open} onClose={() => {}} title="Edit">
          <input aria-label="Name" autoFocus={autoFocus} />
        </Drawer>
      </div>
    );
  }

  it.each([
    ["the panel takes focus", false],
    ["a field that focuses itself keeps it", true],
  ])("%s; the page behind is inert; closing gives focus back to the opener", (_n, autoFocus) => {
    const { rerender, container } = render(<Page open={false} autoFocus={autoFocus} />);
    const opener = screen.getByRole("button", { name: "Opener" });
    opener.focus();
    rerender(<Page open autoFocus={autoFocus} />);
    expect(document.activeElement).toBe(
      autoFocus ? screen.getByLabelText("Name") : screen.getByRole("dialog"),
    );
    expect((container as HTMLElement & { inert?: boolean }).inert).toBe(true);
    rerender(<Page open={false} autoFocus={autoFocus} />);
    expect((container as HTMLElement & { inert?: boolean }).inert).toBe(false);
    expect(document.activeElement).toBe(opener);
  });
});
