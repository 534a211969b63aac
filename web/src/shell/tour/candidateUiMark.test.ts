import { expect, it, vi } from "vitest";
import type { BackendClient } from "../backendClient";
import { sendCandidateUiMark } from "./candidateUiMark";

function client(...answers: Array<{ data: unknown; error: unknown }>) {
  const rpc = vi.fn(async (_name: string, _params: Record<string, unknown>) => answers.shift()!);
  return { client: { rpc } as unknown as BackendClient, rpc };
}

const mark = {
  event: "desktop_signed_in" as const,
  version: null,
  timeZone: "Mars/Olympus",
  appVersion: "0.1.0",
};

it("a refused zone is followed by exactly one mark without a zone", async () => {
  const refused = { data: null, error: { code: "22023", message: "bad zone" } };
  const { client: backend, rpc } = client(refused, { data: true, error: null });
  expect(await sendCandidateUiMark(backend, mark)).toBe(true);
  expect(rpc.mock.calls.map(([, params]) => params.p_time_zone)).toEqual(["Mars/Olympus", null]);
});

it("other failures are logged once and not repeated", async () => {
  const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
  const { client: backend, rpc } = client({ data: null, error: { code: "42501", message: "no" } });
  expect(await sendCandidateUiMark(backend, mark)).toBe(false);
  expect(rpc).toHaveBeenCalledTimes(1);
  expect(warn).toHaveBeenCalledWith("[candidateUiState] candidate_ui_mark failed", "no");

  const noZone = client({ data: null, error: { code: "22023", message: "unknown event" } });
  await sendCandidateUiMark(noZone.client, { ...mark, timeZone: null });
  expect(noZone.rpc).toHaveBeenCalledTimes(1);
});
