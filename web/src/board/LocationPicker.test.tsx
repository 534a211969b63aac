import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { LocationPick } from "./boardFilters";
import { LocationPicker } from "./LocationPicker";
import type { PlaceSearch } from "./usPlaces";

function Harness({ search, home = null }: { search: PlaceSearch; home?: LocationPick | null }) {
  const [picks, setPicks] = useState<LocationPick[]>([]);
  return (
    <>
      <LocationPicker picks={picks} onChange={setPicks} home={home} search={search} />
      <output data-testid="picks">{JSON.stringify(picks)}</output>
    </>
  );
}

const picked = () => JSON.parse(screen.getByTestId("picks").textContent!) as LocationPick[];

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("LocationPicker", () => {
  it("searches once, 200 ms after the last key, and never for one character", async () => {
    const search = vi.fn<PlaceSearch>(async () => [
      { kind: "place", placeId: 7, state: "CO", label: "Denver, CO", population: 715_000 },
    ]);
    render(<Harness search={search} />);
    const box = screen.getByRole("combobox", { name: "Search US cities and states" });
    fireEvent.change(box, { target: { value: "D" } });
    await act(() => vi.advanceTimersByTimeAsync(500));
    expect(search).not.toHaveBeenCalled();
    for (const text of ["De", "Den", "Denv"]) {
      fireEvent.change(box, { target: { value: text } });
      await act(() => vi.advanceTimersByTimeAsync(100));
    }
    expect(search).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(100));
    expect(search).toHaveBeenCalledTimes(1);
    expect(search).toHaveBeenCalledWith("Denv");
    expect(screen.getByRole("option").textContent).toContain("715k people");

    // Enter takes the only option; the chip then offers its radius and removal.
    fireEvent.keyDown(box, { key: "Enter" });
    expect(picked()).toEqual([{ type: "place", placeId: 7, label: "Denver, CO", radiusMi: 50 }]);
    expect((box as HTMLInputElement).value).toBe("");
    fireEvent.change(screen.getByRole("combobox", { name: "Radius around Denver, CO" }), {
      target: { value: "100" },
    });
    expect(picked()[0]).toMatchObject({ radiusMi: 100 });
    fireEvent.click(screen.getByRole("button", { name: "Remove Denver, CO" }));
    expect(picked()).toEqual([]);
  });

  it("moves with the arrows, clears on Escape, and says when search fails", async () => {
    let fail = false;
    const search = vi.fn<PlaceSearch>(async () => {
      if (fail) throw new Error("offline");
      return [
        { kind: "state", state: "NY", label: "New York" },
        { kind: "place", placeId: 3, state: "NY", label: "New York, NY", population: 8_336_000 },
      ];
    });
    render(<Harness search={search} />);
    const box = screen.getByRole("combobox");
    expect(screen.getByText(/No home location on file/)).toBeTruthy();
    fireEvent.change(box, { target: { value: "new york" } });
    await act(() => vi.advanceTimersByTimeAsync(250));
    fireEvent.keyDown(box, { key: "ArrowDown" });
    fireEvent.keyDown(box, { key: "ArrowDown" });
    fireEvent.keyDown(box, { key: "ArrowDown" });
    fireEvent.keyDown(box, { key: "Enter" });
    expect(picked()).toEqual([{ type: "place", placeId: 3, label: "New York, NY", radiusMi: 50 }]);

    fail = true;
    fireEvent.change(box, { target: { value: "zz" } });
    await act(() => vi.advanceTimersByTimeAsync(250));
    expect(
      screen.getByText("Search is unavailable right now. Try again in a moment."),
    ).toBeTruthy();
    fireEvent.keyDown(box, { key: "Escape" });
    expect((box as HTMLInputElement).value).toBe("");
  });
});
