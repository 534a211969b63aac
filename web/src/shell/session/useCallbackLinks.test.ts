import { act, renderHook } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import type { BackendClient } from "../backendClient";
import { installFakeHost, type FakeHost } from "../../host/testing/hostFake";
import { DEEP_LINK_EVENT, useCallbackLinks } from "./useCallbackLinks";

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

const link = (hash: string) => `pelbrook://auth/callback?token_hash=${hash}&type=magiclink`;
const settled = () => act(() => new Promise((done) => setTimeout(done, 0)));

function setup(startLinks: string[] | null, refused: string[] = []) {
  host = installFakeHost({ startLinks });
  const verified: string[] = [];
  const verifyOtp = vi.fn(async ({ token_hash }: { token_hash: string }) => {
    verified.push(token_hash);
    return { error: refused.includes(token_hash) ? { code: "otp_expired" } : null };
  });
  const onRefused = vi.fn();
  const client = { auth: { verifyOtp } } as unknown as BackendClient;
  const used = new Set<string>();
  const hook = renderHook(() => useCallbackLinks(onRefused, client, used));
  return { host, verified, onRefused, hook };
}

it("verifies start links, then links that arrive, each token hash once", async () => {
  const { host, verified } = setup([
    link("a"),
    "pelbrook://auth/callback?token_hash=z&type=signup",
  ]);
  await settled();
  expect(verified).toEqual(["a"]);
  expect(host.callsOf("plugin:event|listen")).toEqual([{ event: DEEP_LINK_EVENT }]);

  act(() => host.emit(DEEP_LINK_EVENT, [link("a"), link("b"), link("b")]));
  await settled();
  expect(verified).toEqual(["a", "b"]);
});

it("a refused token reports once; later links still work", async () => {
  const { host, onRefused, verified } = setup(null, ["old"]);
  await settled();
  act(() => host.emit(DEEP_LINK_EVENT, [link("old")]));
  await settled();
  expect(onRefused).toHaveBeenCalledTimes(1);
  act(() => host.emit(DEEP_LINK_EVENT, [link("new")]));
  await settled();
  expect(verified).toEqual(["old", "new"]);
});

it("ends the subscription when unmounted, and survives a failing start read", async () => {
  host = installFakeHost({ failures: { "plugin:deep-link|get_current": "no deep links" } });
  const verifyOtp = vi.fn(async () => ({ error: null }));
  const client = { auth: { verifyOtp } } as unknown as BackendClient;
  const hook = renderHook(() => useCallbackLinks(vi.fn(), client, new Set()));
  await settled();
  expect(host.callsOf("plugin:event|listen")).toHaveLength(1);
  hook.unmount();
  expect(host.callsOf("plugin:event|unlisten")).toEqual([{ event: DEEP_LINK_EVENT, eventId: 1 }]);
  act(() => host!.emit(DEEP_LINK_EVENT, [link("late")]));
  await settled();
  expect(verifyOtp).not.toHaveBeenCalled();
});
