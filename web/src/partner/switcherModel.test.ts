import { expect, it } from "vitest";
import { bookFromPartnerRows } from "./book";
import { mailboxPillCandidate, switcherModel } from "./switcherModel";

const book = bookFromPartnerRows([
  { user_id: "u1", first_name: "Ann" },
  { user_id: "u2", first_name: "Bob" },
]);

it("shows the switcher to operators only, with the picked entry active", () => {
  expect(switcherModel(book, "u2", "direct").visible).toBe(false);
  const model = switcherModel(book, "gone", "operator");
  expect(model).toMatchObject({ visible: true, entries: book });
  expect(model.active?.user_id).toBe("u1");
});

it.each([
  ["an operator follows the active entry", "operator", true, false, "u2"],
  ["an operator with an empty book has none", "operator-empty", true, true, null],
  ["a candidate with the desktop flag follows themself", "direct", true, true, "me"],
  ["a candidate without the flag has none", "direct", true, false, null],
  ["an unknown account has none", "direct", false, true, null],
] as const)("%s", (_name, kind, known, desktop, expected) => {
  const mode = kind === "direct" ? "direct" : "operator";
  const model = switcherModel(kind === "operator-empty" ? [] : book, "u2", mode);
  expect(mailboxPillCandidate(mode, known, desktop, "me", model)).toBe(expected);
});
