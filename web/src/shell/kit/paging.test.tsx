import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import { Button } from "./Button";
import { pageOf, showMoreLabel } from "./paging";

function PagedRuns({ runs }: { runs: string[] }) {
  const [page, setPage] = useState(1);
  const { items, remaining } = pageOf(runs, page);
  return (
    <>
      <ul>
        {items.map((run) => (
          <li key={run}>{run}</li>
        ))}
      </ul>
      {remaining > 0 && (
        <Button size="sm" variant="ghost" onClick={() => setPage(page + 1)}>
          {showMoreLabel(remaining)}
        </Button>
      )}
    </>
  );
}

describe("paging", () => {
  it("shows 120 runs 50 at a time with the remaining count on the button", () => {
    render(<PagedRuns runs={Array.from({ length: 120 }, (_, i) => `run ${i}`)} />);
    const shown = () => screen.getAllByRole("listitem").length;
    expect(shown()).toBe(50);
    fireEvent.click(screen.getByRole("button", { name: "Show 50 more (70 left)" }));
    expect(shown()).toBe(100);
    fireEvent.click(screen.getByRole("button", { name: "Show the last 20" }));
    expect(shown()).toBe(120);
    expect(screen.queryByRole("button")).toBeNull();
  });

  it.each([
    [Number.NaN, 50],
    [0, 50],
    [-3, 50],
    [2.9, 100],
    [Number.POSITIVE_INFINITY, 50],
    [9, 120],
  ])("page %s shows the first %i of 120", (page, count) => {
    const list = Array.from({ length: 120 }, (_, i) => i);
    expect(pageOf(list, page)).toEqual({ items: list.slice(0, count), remaining: 120 - count });
  });

  it.each([
    [1, "Show the last 1"],
    [50, "Show the last 50"],
    [51, "Show 50 more (51 left)"],
    [12345, "Show 50 more (12,345 left)"],
  ])("labels %i remaining as %j", (remaining, label) => {
    expect(showMoreLabel(remaining)).toBe(label);
  });
});
