import { expect, it } from "vitest";
import { timeAgo } from "./timeAgo";

const now = Date.parse("2026-03-31T12:00:00Z");
const ago = (ms: number) => new Date(now - ms).toISOString();
const DAY = 86_400_000;

it.each([
  [ago(-5000), "just now"],
  [ago(59_000), "just now"],
  [ago(60_000), "1 minute ago"],
  [ago(3 * 3_600_000), "3 hours ago"],
  [ago(DAY), "1 day ago"],
  [ago(8 * DAY), "1 week ago"],
  [ago(29 * DAY), "4 weeks ago"],
])("%s reads %s", (iso, text) => {
  expect(timeAgo(iso, now)).toBe(text);
});

it("a month and more reads as a date; nothing for missing or bad times", () => {
  expect(timeAgo(ago(31 * DAY), now)).toBe(
    new Date(now - 31 * DAY).toLocaleDateString(undefined, {
      month: "short",
      day: "numeric",
      year: "numeric",
    }),
  );
  expect(timeAgo("", now)).toBeNull();
  expect(timeAgo("yesterday", now)).toBeNull();
  expect(timeAgo(null, now)).toBeNull();
});
