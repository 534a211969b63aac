import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { MatchRing } from "./MatchRing";
import { ringGeometry } from "./matchRingGeometry";
import { Meter } from "./Meter";

describe("Meter", () => {
  it.each([
    [0.456, "45.6%", "46"],
    [1.7, "100%", "100"],
    [-0.2, "0%", "0"],
    [Number.NaN, "0%", "0"],
  ])("a value of %s fills %s and announces %s", (value, width, announced) => {
    render(<Meter value={value} label="Coverage" display="x" />);
    const track = screen.getByRole("meter");
    expect(track.getAttribute("aria-valuenow")).toBe(announced);
    expect((track.firstElementChild as HTMLElement).style.width).toBe(width);
  });

  it("draws the head only with a label or a display, and the small size and tone as classes", () => {
    const { container } = render(<Meter value={0.5} tone="warn" size="sm" />);
    expect(container.querySelector(".meter-head")).toBeNull();
    expect(container.querySelector(".meter")!.className).toBe("meter meter-sm");
    expect(container.querySelector(".meter-fill")!.className).toBe("meter-fill tone-warn");
  });
});

describe("MatchRing", () => {
  it.each([
    [87.9, "87", "87 percent match"],
    [140, "100", "100 percent match"],
    [-5, "0", "0 percent match"],
  ])("%s shows %s%% with the label %j", (value, shown, label) => {
    const { container } = render(<MatchRing value={value} />);
    expect(screen.getByRole("img", { name: label })).toBeTruthy();
    expect(container.querySelector(".ring-label")!.textContent).toBe(`${shown}%`);
    expect(container.querySelector(".ring-arc")).not.toBeNull();
  });

  it("without a value shows a dash, no arc, and 'Not scored'", () => {
    const { container } = render(<MatchRing value={null} />);
    expect(screen.getByRole("img", { name: "Not scored" })).toBeTruthy();
    expect(container.querySelector(".ring-empty")!.textContent).toBe("—");
    expect(container.querySelector(".ring-arc")).toBeNull();
  });

  it("fills the arc by the clamped value, on a circle that fits the stroke inside the box", () => {
    const half = ringGeometry(50, "md");
    expect(half.radius).toBe((46 - 3.5) / 2);
    expect(half.dashOffset).toBeCloseTo(half.circumference / 2);
    expect(ringGeometry(140, "lg").dashOffset).toBe(0);
    expect(ringGeometry(0, "sm").dashOffset).toBeCloseTo(2 * Math.PI * 16.5);
  });
});
