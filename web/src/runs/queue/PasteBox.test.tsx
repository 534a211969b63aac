import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { ToastProvider } from "../../shell/kit";
import { PasteBox } from "./PasteBox";

vi.mock("../../ats/atsCustomSites", () => ({ useCustomAtsSites: () => [] }));

const GH = (n: number) => `https://boards.greenhouse.io/acme/jobs/${n}`;

const renderBox = (add: (items: { url: string }[]) => Promise<number>, onClose = vi.fn()) =>
  render(
    <ToastProvider>
      <PasteBox open ready icims={false} add={add} onClose={onClose} />
    </ToastProvider>,
  );

describe("PasteBox", () => {
  it("adds the supported lines, keeps the unsupported one in the box and says so twice", async () => {
    const add = vi.fn(async (items: { url: string }[]) => items.length);
    const onClose = vi.fn();
    renderBox(add, onClose);
    const box = screen.getByLabelText("Posting links") as HTMLTextAreaElement;
    fireEvent.change(box, {
      target: { value: `${GH(1)}\nhttps://example.com/careers/9\n${GH(2)}` },
    });
    expect(screen.getByText("2 URLs ready · 1 unsupported")).toBeTruthy();
    fireEvent.click(screen.getByText("Add to queue"));
    await waitFor(() => expect(screen.getByText("Added 2")).toBeTruthy());
    expect(add).toHaveBeenCalledWith([{ url: GH(1) }, { url: GH(2) }]);
    expect(screen.getByText("1 URL not added")).toBeTruthy();
    expect(box.value).toBe("https://example.com/careers/9");
    expect(onClose).not.toHaveBeenCalled();
    // The button is disabled now; focus waits in the box with the lines left.
    expect(document.activeElement).toBe(box);
  });

  it("counts every supported line even when the queue already held them, then empties and closes", async () => {
    const add = vi.fn(async () => 0);
    const onClose = vi.fn();
    renderBox(add, onClose);
    fireEvent.change(screen.getByLabelText("Posting links"), {
      target: { value: `${GH(1)}\n${GH(2)}` },
    });
    fireEvent.click(screen.getByText("Add to queue"));
    await waitFor(() => expect(screen.getByText("Added 2")).toBeTruthy());
    expect(onClose).toHaveBeenCalled();
  });

  it("cannot add text that holds no posting link", () => {
    renderBox(vi.fn());
    fireEvent.change(screen.getByLabelText("Posting links"), { target: { value: "hello there" } });
    expect(screen.getByText("0 URLs ready · 1 unsupported")).toBeTruthy();
    expect((screen.getByText("Add to queue").closest("button") as HTMLButtonElement).disabled).toBe(
      true,
    );
  });
});
