import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { DateRangeFields, type DateRangeConfig } from "./DateRangeFields";
import { ENDS_BEFORE_START } from "./fieldRules";

interface Entry {
  start_date: string | null;
  end_date?: string | null;
  going: boolean;
}

const config = (markOrder: boolean): DateRangeConfig<Entry> => ({
  idPrefix: "t",
  ongoing: { key: "going", label: "Still going" },
  markOrder,
});

const endBox = () => screen.getByLabelText("End date") as HTMLInputElement;

describe("date range fields", () => {
  it.each([
    // [what, still going, markOrder, end disabled, end marked]
    ["an end before the start is marked", false, true, false, true],
    ["a range still going has its end box off and unmarked", true, true, true, false],
    ["without markOrder the order is left to the save check", false, false, false, false],
  ])("%s", (_what, going, markOrder, disabled, marked) => {
    const entry = { start_date: "2021-05", end_date: "2020", going };
    render(<DateRangeFields entry={entry} config={config(markOrder)} onChange={() => {}} />);
    expect(endBox().disabled).toBe(disabled);
    expect(endBox().getAttribute("aria-invalid") === "true").toBe(marked);
    expect(screen.queryByText(ENDS_BEFORE_START) !== null).toBe(marked);
  });

  it("reports each box under its stored key and the switch under its flag", () => {
    const onChange = vi.fn();
    const entry: Entry = { start_date: null, going: false };
    render(<DateRangeFields entry={entry} config={config(true)} onChange={onChange} />);
    expect(screen.getByLabelText("Start date").id).toBe("t-start");
    expect(endBox().id).toBe("t-end");
    fireEvent.change(screen.getByLabelText("Start date"), { target: { value: "2019" } });
    fireEvent.change(endBox(), { target: { value: "2020-02" } });
    fireEvent.click(screen.getByRole("switch", { name: "Still going" }));
    expect(onChange.mock.calls).toEqual([
      [{ start_date: "2019" }],
      [{ end_date: "2020-02" }],
      [{ going: true }],
    ]);
  });

  it("draws no switch for a range that always ends", () => {
    const entry = { start_date: "2019", end_date: "2023" };
    render(<DateRangeFields entry={entry} config={{ idPrefix: "t" }} onChange={() => {}} />);
    expect(screen.queryByRole("switch")).toBeNull();
    expect(endBox().disabled).toBe(false);
  });
});
