import { act, renderHook } from "@testing-library/react";
import { expect, it, vi } from "vitest";
import type { BackendClient } from "../shell/backendClient";
import type { PartnerMembership } from "./accountMode";
import { bookFromPartnerRows } from "./book";
import type { BookRead } from "./bookReader";
import { useBook } from "./useBook";

const client = {} as BackendClient;
const admin: PartnerMembership = { memberId: "m1", partnerCompanyId: "p1", role: "partner_admin" };
const book = (...names: string[]) =>
  bookFromPartnerRows(names.map((name) => ({ user_id: name, first_name: name })));

function controlledReads() {
  const reads: Array<(result: BookRead) => void> = [];
  const readBook = vi.fn(() => new Promise<BookRead>((resolve) => reads.push(resolve)));
  return { readBook, reads };
}

it("a failed refresh keeps the book it had and marks it failed", async () => {
  const { readBook, reads } = controlledReads();
  const { result } = renderHook(() => useBook(admin, client, readBook));
  expect(result.current).toMatchObject({ book: [], loaded: false, failed: false });
  await act(async () => reads[0]!({ ok: true, book: book("Ann") }));
  expect(result.current.book.map((e) => e.name)).toEqual(["Ann"]);

  let refreshed: unknown;
  await act(async () => {
    const pending = result.current.refresh();
    reads[1]!({ ok: false });
    refreshed = await pending;
  });
  expect(refreshed).toBeNull();
  expect(result.current).toMatchObject({ loaded: true, failed: true });
  expect(result.current.book.map((e) => e.name)).toEqual(["Ann"]);
});

it("a failed first read is an empty, failed book", async () => {
  const { readBook, reads } = controlledReads();
  const { result } = renderHook(() => useBook(admin, client, readBook));
  await act(async () => reads[0]!({ ok: false }));
  expect(result.current).toMatchObject({ book: [], loaded: true, failed: true });
});

it("applies only the latest read, and nothing of a membership that is gone", async () => {
  const { readBook, reads } = controlledReads();
  const { result, rerender } = renderHook(
    ({ membership }) => useBook(membership, client, readBook),
    {
      initialProps: { membership: admin as PartnerMembership | null },
    },
  );
  let first: Promise<unknown>;
  act(() => {
    first = result.current.refresh();
  });
  await act(async () => reads[1]!({ ok: true, book: book("Newer") }));
  await act(async () => reads[0]!({ ok: true, book: book("Older") }));
  expect(result.current.book.map((e) => e.name)).toEqual(["Newer"]);
  expect(await first!).toEqual(book("Newer"));

  act(() => void result.current.refresh());
  rerender({ membership: { ...admin, memberId: "m2" } });
  expect(result.current).toMatchObject({ book: [], loaded: false });
  await act(async () => reads[2]!({ ok: true, book: book("Gone") }));
  expect(result.current.loaded).toBe(false);
  await act(async () => reads[3]!({ ok: true, book: book("Current") }));
  expect(result.current.book.map((e) => e.name)).toEqual(["Current"]);
});
