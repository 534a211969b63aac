import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { DocumentRow } from "./DocumentRow";
import type { CandidateDocument } from "./documentStore";

const link = (url: string) =>
  ({
    id: "d1",
    userId: "u",
    kind: "portfolio",
    origin: "uploaded",
    name: "Work",
    storagePath: null,
    bucket: null,
    docxPath: null,
    url,
    isDefault: false,
    status: "active",
    createdAt: null,
    lastUsedAt: null,
  }) as unknown as CandidateDocument;

function openMenu(url: string) {
  const onAction = vi.fn();
  render(
    <table>
      <tbody>
        <DocumentRow doc={link(url)} onAction={onAction} onRename={async () => {}} />
      </tbody>
    </table>,
  );
  fireEvent.click(screen.getByRole("button", { name: "Actions for Work" }));
  return onAction;
}

describe("a stored link", () => {
  it("opens when it is a web address", () => {
    const onAction = openMenu("https://portfolio.example.com");
    fireEvent.click(screen.getByRole("menuitem", { name: "Open link" }));
    expect(onAction).toHaveBeenCalledWith("open-link", expect.objectContaining({ id: "d1" }));
  });

  it.each(["javascript:alert(1)", "file:///etc/passwd", "ftp://example.com/x"])(
    "%s is shown as text, never opened",
    (url) => {
      openMenu(url);
      expect(screen.queryByRole("menuitem", { name: "Open link" })).toBeNull();
      expect(screen.getByText(url)).toBeTruthy();
      expect(screen.getByText(/not a web link/)).toBeTruthy();
    },
  );
});
