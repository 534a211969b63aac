import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { DateRangeFields } from "./DateRangeFields";
import { ENDS_BEFORE_START } from "./fieldRules";

const endBox = () => screen.getByLabelText("End date") as HTMLInputElement;

describe("date range fields", () => {
  it.each([
    // [what, ongoing switch, markOrder, end disabled, end marked]
    ["an end before the start is marked", false, true, false, true],
    ["a range still going has its end box off and unmarked", true, true, true, false],
    ["without markOrder the order is left to the save check", false, false, false, false],
  ])("%s", (_what, going, markOrder, disabled, marked) => {
    render(
      <DateRangeFields
        idPrefix="t"
        start="2021-05"
        end="2020"
        onChange={() => {}}
        ongoing={{ label: "Still going", checked: going, onChange: () => {} }}
        markOrder={markOrder}
      />,
    );
    expect(endBox().disabled).toBe(disabled);
    expect(endBox().getAttribute("aria-invalid") === "true").toBe(marked);
    expect(screen.queryByText(ENDS_BEFORE_START) !== null).toBe(marked);
  });

  it("reports each box under its stored key and the switch's new state", () => {
    const onChange = vi.fn();
    const onOngoing = vi.fn();
    render(
      <DateRangeFields
        idPrefix="t"
        start={null}
        end={undefined}
        onChange={onChange}
        ongoing={{ label: "Still going", checked: false, onChange: onOngoing }}
      />,
    );
    expect(screen.getByLabelText("Start date").id).toBe("t-start");
    expect(endBox().id).toBe("t-end");
    fireEvent.change(screen.getByLabelText("Start date"), { target: { value: "2019" } });
    fireEvent.change(endBox(), { target: { value: "2020-02" } });
    fireEvent.click(screen.getByRole("switch"));
    expect(onChange.mock.calls).toEqual([[{ start_date: "2019" }], [{ end_date: "2020-02" }]]);
    expect(onOngoing).toHaveBeenCalledWith(true);
  });

  it("draws no switch for a range that always ends", () => {
    render(<DateRangeFields idPrefix="t" start="2019" end="2023" onChange={() => {}} />);
    expect(screen.queryByRole("switch")).toBeNull();
    expect(endBox().disabled).toBe(false);
  });
});
