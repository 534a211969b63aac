import { describe, expect, it } from "vitest";
import { staggerDelay } from "./motion";

describe("staggerDelay", () => {
  it.each([
    [-4, 0.04],
    [0, 0.04],
    [1, 0.08],
    [11, 0.48],
    [500, 0.48],
  ])("item %i waits %s s", (index, delay) => {
    expect(staggerDelay(index)).toBe(delay);
  });
});
