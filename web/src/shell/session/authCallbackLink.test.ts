import { describe, expect, it, vi } from "vitest";
import { createCallbackLinkHandler, parseAuthCallbackLink } from "./authCallbackLink";

describe("parsing a sign-in callback link", () => {
  it.each([
    [
      "pelbrook://auth/callback?token_hash=abc&type=magiclink",
      { token_hash: "abc", type: "magiclink" },
    ],
    [
      "pelbrook://auth/callback?type=recovery&token_hash=r1",
      { token_hash: "r1", type: "recovery" },
    ],
    ["pelbrook://auth/callback?token_hash=i1&type=invite", { token_hash: "i1", type: "invite" }],
    ["pelbrook://auth/callback?token_hash=abc&type=signup", null],
    ["pelbrook://auth/callback?type=magiclink", null],
    ["pelbrook://auth/callback?token_hash=&type=magiclink", null],
    ["pelbrook://login/callback?token_hash=abc&type=magiclink", null],
    ["pelbrook://auth/callback/?token_hash=abc&type=magiclink", null],
    ["pelbrook://auth/callbacks?token_hash=abc&type=magiclink", null],
    ["https://auth/callback?token_hash=abc&type=magiclink", null],
    ["not a link", null],
    [42, null],
  ])("%s", (text, expected) => {
    expect(parseAuthCallbackLink(text)).toEqual(expected);
  });
});

describe("handling callback links", () => {
  const link = (hash: string) => `pelbrook://auth/callback?token_hash=${hash}&type=magiclink`;

  it("verifies a token hash once, however often and however concurrently it arrives", async () => {
    const verify = vi.fn(async (_link: { token_hash: string }) => ({ error: null }));
    const handle = createCallbackLinkHandler({ verify, onRefused: vi.fn(), used: new Set() });
    await Promise.all([handle(link("a")), handle(link("a"))]);
    await handle(link("a"));
    await handle(link("b"));
    expect(verify.mock.calls.map(([call]) => call.token_hash)).toEqual(["a", "b"]);
  });

  it("reports a refused token and ignores what is not a callback", async () => {
    const onRefused = vi.fn();
    const verify = vi.fn(async () => ({ error: { code: "otp_expired" } }));
    const handle = createCallbackLinkHandler({ verify, onRefused, used: new Set() });
    await handle("pelbrook://auth/callback?token_hash=x&type=email");
    expect(verify).not.toHaveBeenCalled();
    await handle(link("old"));
    expect(onRefused).toHaveBeenCalledTimes(1);
  });
});
