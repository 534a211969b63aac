import { fireEvent, render, screen } from "@testing-library/react";
import { createRef } from "react";
import { describe, expect, it, vi } from "vitest";
import { Button } from "./Button";
import { CheckGroup } from "./CheckGroup";
import { Chip } from "./Chip";
import { Input } from "./Input";
import { Select } from "./Select";
import { Switch } from "./Switch";

describe("Button", () => {
  it("while loading ignores clicks and shows the spinner in place of its icons", () => {
    const onClick = vi.fn();
    render(
      <Button
        loading
        onClick={onClick}
        iconLeft={<i data-testid="left" />}
        iconRight={<i data-testid="right" />}
      >
        Save
      </Button>,
    );
    const button = screen.getByRole("button", { name: "Save" });
    fireEvent.click(button);
    expect(onClick).not.toHaveBeenCalled();
    expect(button.querySelector(".btn-spin")).not.toBeNull();
    expect(screen.queryByTestId("left")).toBeNull();
    expect(screen.queryByTestId("right")).toBeNull();
  });

  it("carries its variant and size classes and forwards its reference", () => {
    const ref = createRef<HTMLButtonElement>();
    render(
      <Button ref={ref} variant="primary" size="sm" className="btn-done">
        Done
      </Button>,
    );
    expect(ref.current?.className).toBe("btn btn-primary btn-sm btn-done");
  });
});

describe("Select", () => {
  const options = [
    { value: "1", label: "One" },
    { value: "2", label: "Two" },
  ];
  it("has no empty option without a placeholder", () => {
    render(<Select id="s" label="Lanes" options={options} />);
    expect(screen.getAllByRole("option").map((o) => (o as HTMLOptionElement).value)).toEqual([
      "1",
      "2",
    ]);
  });
  it("shows a placeholder as a first option with the empty value", () => {
    render(<Select id="s" label="Lanes" options={options} placeholder="Choose…" />);
    const first = screen.getAllByRole("option")[0] as HTMLOptionElement;
    expect([first.value, first.textContent]).toEqual(["", "Choose…"]);
    expect(screen.getByLabelText("Lanes")).toBe(document.getElementById("s"));
  });
});

describe("Input", () => {
  it("ties its label to the field and lets an error replace the hint", () => {
    const { container } = render(
      <Input id="email" label="E-mail" hint="Used to sign in." error="Required." trailing="@" />,
    );
    expect(screen.getByLabelText("E-mail").id).toBe("email");
    expect(container.querySelector(".field-hint")).toBeNull();
    expect(container.querySelector(".field-error")!.textContent).toBe("Required.");
    expect(container.querySelector(".input-wrap")!.className).toBe("input-wrap has-icon-right");
  });
});

describe("Switch", () => {
  it("calls onChange with the negated value from anywhere on its row, unless disabled", () => {
    const onChange = vi.fn();
    const { rerender } = render(<Switch checked onChange={onChange} label="Headless" />);
    fireEvent.click(screen.getByText("Headless"));
    expect(onChange).toHaveBeenCalledWith(false);
    expect(screen.getByRole("switch").getAttribute("aria-checked")).toBe("true");
    rerender(<Switch checked={false} onChange={onChange} label="Headless" disabled />);
    fireEvent.click(screen.getByText("Headless"));
    expect(onChange).toHaveBeenCalledTimes(1);
  });
});

describe("CheckGroup", () => {
  it("reports the option's value and its new state, with ids from the group's id", () => {
    const onChange = vi.fn();
    render(
      <CheckGroup
        id="work"
        label="Work"
        hint="Pick any."
        options={[
          { value: "remote", label: "Remote" },
          { value: "onsite", label: "On site" },
        ]}
        value={["remote"]}
        onChange={onChange}
      />,
    );
    fireEvent.click(screen.getByLabelText("On site"));
    fireEvent.click(screen.getByLabelText("Remote"));
    expect(onChange.mock.calls).toEqual([
      ["onsite", true],
      ["remote", false],
    ]);
    expect(screen.getByLabelText("On site").id).toBe("work-onsite");
    expect(document.getElementById("work")!.getAttribute("aria-describedby")).toBe("work-hint");
  });
});

describe("Chip", () => {
  it("a clickable chip's remove button does not also click the chip", () => {
    const onClick = vi.fn();
    const onRemove = vi.fn();
    render(
      <Chip onClick={onClick} onRemove={onRemove} selected>
        Remote
      </Chip>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Remove" }));
    expect([onRemove.mock.calls.length, onClick.mock.calls.length]).toEqual([1, 0]);
    const chip = screen.getByRole("button", { pressed: true });
    fireEvent.keyDown(chip, { key: "Enter" });
    expect(onClick).toHaveBeenCalledTimes(1);
  });

  it("is a plain span without onClick", () => {
    const { container } = render(<Chip state="missing">Go</Chip>);
    expect(container.firstElementChild!.tagName).toBe("SPAN");
    expect(screen.queryByRole("button")).toBeNull();
  });
});
