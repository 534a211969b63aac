import { expect, it } from "vitest";
import { monogram } from "./monogram";

it.each([
  ["The Home Depot", "HD"],
  ["Bank of America", "BA"],
  ["The Group", "TG"],
  ["Elena Garcia", "EG"],
  ["stripe", "ST"],
  ["X", "X"],
  ["AT&T", "AT"],
  ["!!!", "?"],
  ["", "?"],
])("%s → %s", (name, letters) => {
  expect(monogram(name)).toBe(letters);
});
