import { act, renderHook } from "@testing-library/react";
import { expect, it, vi } from "vitest";
import type { BackendClient } from "../backendClient";
import { useHomeFlags } from "./useHomeFlags";

const settled = () => act(() => new Promise((done) => setTimeout(done, 0)));
const focus = () => act(() => void window.dispatchEvent(new Event("focus")));

function scriptedClient(answers: Array<{ data: unknown; error: unknown }>) {
  const reads = vi.fn(() => answers.shift() ?? { data: [], error: null });
  const query = { select: () => query, in: () => Promise.resolve(reads()) };
  return { client: { from: () => query } as unknown as BackendClient, reads };
}

it("reads the flags at start and on focus at most every five minutes; a failure retries at once", async () => {
  const rows = [
    { key: "d2c_desktop_enabled", value: true },
    { key: "candidate_home_enabled", value: false },
  ];
  const { client, reads } = scriptedClient([
    { data: rows, error: null },
    { data: null, error: { message: "down" } },
    {
      data: [
        { key: "d2c_desktop_enabled", value: true },
        { key: "candidate_home_enabled", value: true },
      ],
      error: null,
    },
  ]);
  let now = 0;
  const clock = () => now;
  const { result, rerender } = renderHook(({ direct }) => useHomeFlags(direct, client, clock), {
    initialProps: { direct: true },
  });
  await settled();
  expect(result.current).toEqual({ desktop: true, candidateHome: false });

  now = 299_999;
  await focus();
  expect(reads).toHaveBeenCalledTimes(1);
  now = 300_000;
  await focus();
  await settled();
  expect(reads).toHaveBeenCalledTimes(2);
  expect(result.current).toEqual({ desktop: true, candidateHome: false });
  now = 300_001;
  await focus();
  await settled();
  expect(reads).toHaveBeenCalledTimes(3);
  expect(result.current).toEqual({ desktop: true, candidateHome: true });

  rerender({ direct: false });
  expect(result.current).toEqual({ desktop: false, candidateHome: false });
});
