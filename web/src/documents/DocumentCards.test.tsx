import { fireEvent, render, screen } from "@testing-library/react";
import { expect, it } from "vitest";
import { LinksSection } from "./DocumentCards";
import { withProfileDefaults } from "../profile/profileRow";

it("shows the hook's own error of a failed links save, not an earlier or a generic one", async () => {
  const row = withProfileDefaults({ linkedin_url: null }, "u1");
  let shown: ReturnType<typeof render> | null = null;
  const section = (saveError: string | null) => (
    <LinksSection row={row} saving={false} saveError={saveError} patch={patch} />
  );
  async function patch() {
    // The hook sets its error as the save fails.
    shown!.rerender(section("new row violates row-level security policy"));
    return false;
  }
  shown = render(section("an earlier failure"));
  fireEvent.change(screen.getByLabelText("LinkedIn"), {
    target: { value: "https://www.linkedin.com/in/ada" },
  });
  fireEvent.click(screen.getByRole("button", { name: "Save links" }));
  expect(await screen.findByText("new row violates row-level security policy")).toBeTruthy();
  expect(screen.queryByText("an earlier failure")).toBeNull();
});
