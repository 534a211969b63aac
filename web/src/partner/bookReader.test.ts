import { expect, it, vi } from "vitest";
import type { BackendClient } from "../shell/backendClient";
import { createBookReader } from "./bookReader";

const admin = { memberId: "m1", partnerCompanyId: "p1", role: "partner_admin" };

function clientAnswering(...answers: Array<{ data: unknown; error: unknown }>) {
  const rpc = vi.fn(async () => answers.shift() ?? { data: { rows: [] }, error: null });
  return { client: { rpc } as unknown as BackendClient, rpc };
}

it("drops p_counts for good after the backend says it does not know it", async () => {
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
  const readBook = createBookReader();
  const { client, rpc } = clientAnswering(
    { data: null, error: { code: "PGRST202", message: "no such function" } },
    { data: { rows: [{ user_id: "u1", first_name: "Ann" }] }, error: null },
  );
  const first = await readBook(client, admin);
  expect(first).toMatchObject({ ok: true, book: [{ user_id: "u1", name: "Ann" }] });
  await readBook(client, admin);
  const sentCounts = rpc.mock.calls.map((call) => "p_counts" in ((call as unknown[])[1] as object));
  expect(sentCounts).toEqual([true, false, false]);
  expect((rpc.mock.calls[0] as unknown[])[1]).toMatchObject({ p_limit: 1000, p_offset: 0 });
});

it("a failure other than the unknown parameter fails the read; rows that are no list are none", async () => {
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
  const readBook = createBookReader();
  const failing = clientAnswering({ data: null, error: { code: "42501", message: "denied" } });
  expect(await readBook(failing.client, admin)).toEqual({ ok: false });
  expect(failing.rpc).toHaveBeenCalledTimes(1);
  const odd = clientAnswering({ data: { rows: "nope" }, error: null });
  expect(await readBook(odd.client, admin)).toEqual({ ok: true, book: [] });
  expect(await readBook(odd.client, null)).toEqual({ ok: true, book: [] });
});
