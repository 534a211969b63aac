import { describe, expect, it, vi } from "vitest";
import type { BackendClient } from "../shell/backendClient";
import {
  PASSWORD_RULES,
  readMailbox,
  revealApplicationPassword,
  setApplicationPassword,
  suggestPassword,
} from "./mailbox";

const rulesMet = (p: string) => PASSWORD_RULES.filter((r) => r.met(p)).map((r) => r.id);

describe("the application password", () => {
  it("suggests 20 characters with each set, never I, O, l, 0 or 1, meeting every rule", () => {
    for (let n = 0; n < 200; n++) {
      const p = suggestPassword();
      expect(p).toHaveLength(20);
      expect(p).not.toMatch(/[IOl01]/);
      expect(rulesMet(p)).toHaveLength(PASSWORD_RULES.length);
    }
    expect(suggestPassword((b) => b.fill(0))).toHaveLength(20);
  });

  it.each([
    ["Aa1!".repeat(16) + "x", ["upper", "lower", "digit", "symbol", "printable"]],
    ["Aa1! Aa1!Aa1!", ["length", "upper", "lower", "digit", "symbol"]],
    ["Ünïcode1!aaaa", ["length", "lower", "digit", "symbol"]],
    ["", []],
  ])("%j meets %j", (password, met) => expect(rulesMet(password)).toEqual(met));

  it("maps backend refusals to words and checks the set reply", async () => {
    const rpc = vi.fn();
    const client = { rpc } as unknown as BackendClient;
    rpc.mockResolvedValueOnce({ data: null, error: { code: "42501", message: "denied" } });
    await expect(revealApplicationPassword(client, "c")).rejects.toThrow(
      "You do not have access to this candidate.",
    );
    rpc.mockResolvedValueOnce({ data: null, error: { code: "P0002", message: "none" } });
    await expect(revealApplicationPassword(client, "c")).rejects.toThrow(
      "No application password is set yet.",
    );
    rpc.mockResolvedValueOnce({ data: [{ out_version: 2 }], error: null });
    await expect(setApplicationPassword(client, "c", "x")).rejects.toThrow(
      "The password did not save. Try again.",
    );
    rpc.mockResolvedValueOnce({ data: [{ out_version: 3, out_source: "set" }], error: null });
    await expect(setApplicationPassword(client, "c", "x")).resolves.toEqual({
      version: 3,
      source: "set",
    });
  });

  it("reads an unknown inbox status as not connected", async () => {
    const chain = {
      select: () => chain,
      eq: () => chain,
      limit: () => chain,
      maybeSingle: async () => ({ data: { status: "disconnected", email: "x@y.z" }, error: null }),
    };
    const client = { from: () => chain } as unknown as BackendClient;
    expect((await readMailbox(client, "c")).status).toBe("none");
  });
});
