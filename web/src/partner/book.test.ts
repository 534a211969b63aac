import { describe, expect, it } from "vitest";
import {
  bookFromAssignments,
  bookFromPartnerRows,
  candidateDisplayName,
  draftNotice,
  filterBook,
  pickActiveEntry,
  sortBook,
  type AssignmentRow,
  type BookEntry,
} from "./book";

const assignment = (id: string, at: string | null, active = true): AssignmentRow => ({
  candidate_user_id: id,
  is_active: active,
  assigned_at: at,
});

const profile = (
  user_id: string,
  first: string | null,
  last: string | null,
  email: string | null = null,
) => ({
  user_id,
  first_name: first,
  last_name: last,
  email,
  partner_external_id: `X-${user_id}`,
  portal_intake: "done",
});

describe("a recruiter's book from assignments", () => {
  it("keeps one entry per candidate, with the latest assignment time", () => {
    const book = bookFromAssignments(
      [
        assignment("elena", "2024-03-01T00:00:00Z"),
        assignment("elena", "2024-05-01T00:00:00Z"),
        assignment("elena", null),
        assignment("tom", null),
        assignment("tom", "2024-01-01T00:00:00Z"),
      ],
      [profile("elena", "Elena", "Garcia"), profile("tom", "Tom", "Okafor")],
    );
    expect(book.map((e) => [e.user_id, e.assigned_at])).toEqual([
      ["elena", "2024-05-01T00:00:00Z"],
      ["tom", "2024-01-01T00:00:00Z"],
    ]);
  });

  it("leaves out inactive assignments and candidates without a profile row", () => {
    const book = bookFromAssignments(
      [
        assignment("li", "2024-01-01", false),
        assignment("ghost", "2024-01-01"),
        assignment("tom", "2024-01-01"),
      ],
      [profile("li", "Li", "Wei"), profile("tom", "Tom", "Okafor")],
    );
    expect(book.map((e) => e.user_id)).toEqual(["tom"]);
  });

  it("marks drafts and carries the partner's client id", () => {
    const [entry] = bookFromAssignments(
      [assignment("hannah", "2024-01-01")],
      [{ ...profile("hannah", "Hannah", "Schmidt"), portal_intake: "draft" }],
    );
    expect(entry).toMatchObject({ draft: true, external_id: "X-hannah", name: "Hannah Schmidt" });
  });
});

describe("a partner admin's book", () => {
  it("takes every row, drafts by is_draft, without assignment times", () => {
    const book = bookFromPartnerRows([
      { ...profile("b", "Zoe", "Adams"), is_draft: true },
      { ...profile("a", "Amy", "Young"), is_draft: null },
    ]);
    expect(book.map((e) => [e.name, e.draft, e.assigned_at])).toEqual([
      ["Amy Young", false, null],
      ["Zoe Adams", true, null],
    ]);
  });
});

describe("names and order", () => {
  it.each([
    [profile("u-1234567890", "Ann", null), "Ann"],
    [profile("u-1234567890", "", "", "ann@example.org"), "ann@example.org"],
    [profile("u-1234567890", null, null, null), "u-123456"],
  ])("display name of %j", (row, name) => {
    expect(candidateDisplayName(row)).toBe(name);
  });

  it("sorts by name, then e-mail (missing as empty), then user id", () => {
    const entry = (user_id: string, name: string, email: string | null): BookEntry => ({
      user_id,
      name,
      email,
      external_id: null,
      assigned_at: null,
      draft: false,
    });
    const sorted = sortBook([
      entry("3", "Sam", "b@x.org"),
      entry("2", "Sam", null),
      entry("9", "Ann", "z@x.org"),
      entry("1", "Sam", "b@x.org"),
    ]);
    expect(sorted.map((e) => e.user_id)).toEqual(["9", "2", "1", "3"]);
  });
});

describe("choosing and finding entries", () => {
  const book = bookFromPartnerRows([
    profile("u1", "Elena", "Garcia", "elena.garcia@example.org"),
    { ...profile("u2", "Hannah", "Schmidt", "hannah@example.org"), is_draft: true },
  ]);

  it("picks the stored candidate, else the first entry, else none", () => {
    expect(pickActiveEntry(book, "u2")?.user_id).toBe("u2");
    expect(pickActiveEntry(book, "gone")?.user_id).toBe("u1");
    expect(pickActiveEntry(book, null)?.user_id).toBe("u1");
    expect(pickActiveEntry([], "u1")).toBeNull();
  });

  it("finds names and e-mails ignoring case, anywhere inside them", () => {
    expect(filterBook(book, "  GARC ").map((e) => e.user_id)).toEqual(["u1"]);
    expect(filterBook(book, "HANNAH@EX").map((e) => e.user_id)).toEqual(["u2"]);
    expect(filterBook(book, "  ")).toHaveLength(2);
    expect(filterBook(book, "nobody")).toEqual([]);
  });

  it("has a draft notice only for drafts", () => {
    expect(draftNotice(book, "u2")?.title).toBe("This candidate is still a draft");
    expect(draftNotice(book, "u1")).toBeNull();
  });
});
