import { renderHook, waitFor } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import type { BackendClient } from "../shell/backendClient";
import { useCandidateProfile } from "./useCandidateProfile";

// A backend that is not there: every query, however it is built, fails when awaited.
const offline: BackendClient = new Proxy(() => undefined, {
  get: (_target, key) =>
    key === "then"
      ? (_resolve: unknown, reject: (e: Error) => void) => reject(new Error("offline"))
      : offline,
  apply: () => offline,
}) as unknown as BackendClient;

const unhandled = vi.fn();
afterEach(() => {
  process.off("unhandledRejection", unhandled);
});

it("reports a failed row read, and leaves no failure of the resume lookup unhandled", async () => {
  process.on("unhandledRejection", unhandled);
  const scope = { userId: "u1", enforcedBy: "session" as const };
  const { result } = renderHook(() =>
    useCandidateProfile({ client: offline, scopeOf: async () => scope }),
  );
  await waitFor(() => expect(result.current.busy).toBe(false));
  expect(result.current.error).toContain("offline");
  await new Promise((resolve) => setTimeout(resolve, 20));
  expect(unhandled).not.toHaveBeenCalled();
});
