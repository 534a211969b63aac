import { describe, expect, it, vi } from "vitest";
import type { BackendClient } from "../shell/backendClient";
import { connectorFailureText, connectorSignOut } from "./connectorAuth";
import {
  createStaffingDirectory,
  EMPTY_LIST_RETRY_MS,
  parseStaffingConnection,
  staffingStorageKey,
} from "./staffing";
import { TOVREN_STORAGE_KEY } from "./tovrenClient";

const PROJECT = "https://abcdefghij0123456789.supabase.co";
const row = (over: Record<string, unknown> = {}) => ({
  partner_company_id: "p-1",
  partner_slug: "northwind",
  kind: "staffing_os",
  label: "  Northwind OS ",
  supabase_url: PROJECT,
  anon_key: "key",
  ...over,
});

describe("parseStaffingConnection", () => {
  it("keeps a usable row, trims the label and falls back to the company id as slug", () => {
    expect(parseStaffingConnection(row())).toEqual({
      partnerCompanyId: "p-1",
      slug: "northwind",
      kind: "staffing_os",
      label: "Northwind OS",
      url: PROJECT,
      anonKey: "key",
    });
    expect(parseStaffingConnection(row({ partner_slug: null }))?.slug).toBe("p-1");
    expect(parseStaffingConnection(row({ partner_slug: "" }))?.slug).toBe("p-1");
  });

  it.each([
    ["a trailing slash", { supabase_url: `${PROJECT}/` }],
    ["a capital in the reference", { supabase_url: "https://Abcdefghij0123456789.supabase.co" }],
    ["a short reference", { supabase_url: "https://abc.supabase.co" }],
    ["a port", { supabase_url: `${PROJECT}:443` }],
    ["plain http", { supabase_url: PROJECT.replace("https", "http") }],
    ["another kind", { kind: "other" }],
    ["a blank label", { label: "   " }],
    ["an empty key", { anon_key: "" }],
    ["a numeric company id", { partner_company_id: 7 }],
  ])("drops a row with %s", (_what, over) => {
    expect(parseStaffingConnection(row(over))).toBeNull();
  });

  it("accepts an origin the build lists, exactly", () => {
    const local = "http://127.0.0.1:4010";
    expect(parseStaffingConnection(row({ supabase_url: local }), [local])?.url).toBe(local);
    expect(parseStaffingConnection(row({ supabase_url: `${local}/` }), [local])).toBeNull();
    expect(parseStaffingConnection(row({ supabase_url: local }), [])).toBeNull();
  });
});

describe("staffingStorageKey", () => {
  it("names plain slugs as they are", () => {
    expect(staffingStorageKey({ slug: "northwind" })).toBe("pelbrook.northwind.auth");
  });

  it("gives slugs that differ only in case, dots or escapes keys of their own", () => {
    const slugs = [
      "acme",
      "Acme",
      "ACME",
      "ac.me",
      "ac%2eme",
      "ac%2Eme",
      "acmé",
      "acme.x",
      "tovren",
    ];
    const keys = slugs.map((slug) => staffingStorageKey({ slug }));
    expect(new Set(keys).size).toBe(slugs.length);
    expect(keys).not.toContain(TOVREN_STORAGE_KEY);
    for (const key of keys) expect(key.split(".")).toHaveLength(3);
  });
});

function fakeClient(userId: string | null, lists: unknown[]) {
  const rpc = vi.fn(async () => ({ data: lists.shift() ?? [], error: null }));
  const client = {
    auth: {
      getSession: async () => ({ data: { session: userId ? { user: { id: userId } } : null } }),
    },
    rpc,
  } as unknown as BackendClient;
  return { client, rpc };
}

describe("staffing connection directory", () => {
  it("shares one read between concurrent callers and keeps a non-empty list", async () => {
    let now = 0;
    const connectionFor = createStaffingDirectory(() => now);
    const { client, rpc } = fakeClient("u-1", [[row({ supabase_url: PROJECT })]]);
    const [a, b] = await Promise.all([connectionFor(client, "p-1"), connectionFor(client, "p-2")]);
    expect(a?.slug).toBe("northwind");
    expect(b).toBeNull();
    now += EMPTY_LIST_RETRY_MS * 10;
    await connectionFor(client, "p-1");
    expect(rpc).toHaveBeenCalledTimes(1);
  });

  it("reads an empty list again only after a minute", async () => {
    let now = 0;
    const connectionFor = createStaffingDirectory(() => now);
    const { client, rpc } = fakeClient("u-1", [[], [row()]]);
    expect(await connectionFor(client, "p-1")).toBeNull();
    now = EMPTY_LIST_RETRY_MS - 1;
    expect(await connectionFor(client, "p-1")).toBeNull();
    expect(rpc).toHaveBeenCalledTimes(1);
    now = EMPTY_LIST_RETRY_MS;
    expect((await connectionFor(client, "p-1"))?.label).toBe("Northwind OS");
    expect(rpc).toHaveBeenCalledTimes(2);
  });

  it("gives nothing without a session and never asks", async () => {
    const connectionFor = createStaffingDirectory();
    const { client, rpc } = fakeClient(null, []);
    expect(await connectionFor(client, "p-1")).toBeNull();
    expect(rpc).not.toHaveBeenCalled();
  });
});

describe("connectorSignOut", () => {
  it("passes a refused sign-out on instead of reporting success", async () => {
    const refusal = new Error("Failed to fetch");
    const client = {
      auth: { signOut: vi.fn(async () => ({ error: refusal })) },
    } as unknown as BackendClient;
    await expect(connectorSignOut(client)).rejects.toBe(refusal);
    expect(client.auth.signOut).toHaveBeenCalledWith({ scope: "local" });
  });
});

describe("connectorFailureText", () => {
  it("says an unreachable platform in words and passes other refusals on", () => {
    expect(connectorFailureText(new TypeError("Load failed"), "Northwind OS")).toBe(
      "Can't reach Northwind OS right now. Check your internet connection and try again.",
    );
    expect(
      connectorFailureText(
        { message: "Invalid login credentials", code: "invalid_credentials" },
        "x",
      ),
    ).toBe("Invalid login credentials (invalid_credentials)");
  });
});
