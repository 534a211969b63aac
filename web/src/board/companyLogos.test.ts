import { describe, expect, it, vi } from "vitest";
import type { BackendClient } from "../shell/backendClient";
import {
  companyTableLogos,
  lookupCompanyLogos,
  normalizeCompanyName,
  type LogoServices,
} from "./companyLogos";
import { monogram } from "./monogram";
import { fnv1a, pastelFor } from "./pastel";
import { memoryStore } from "../shell/testing/memorySettingsStore";

function services(store = memoryStore(), answers: Record<string, unknown> = {}) {
  const fetch = vi.fn(async (address: string) => {
    const posting = new URL(address).searchParams.get("url")!;
    const body = answers[posting];
    return body === undefined
      ? new Response("no", { status: 422 })
      : new Response(JSON.stringify(body), { status: 200 });
  });
  const s: LogoServices = {
    extractionOrigin: "http://extract.test",
    faviconOrigin: "http://icons.test",
    fetch: fetch as unknown as typeof globalThis.fetch,
    store,
  };
  return { s, fetch, store };
}

const logoOf = (url: string) => ({ data: { job: { company: { logo_url: ` ${url} ` } } } });

describe("company keys and pastels", () => {
  it("names of one company share a key; the pastel's word list is shorter", () => {
    expect(normalizeCompanyName("Acme, Inc.")).toBe("acme");
    expect(normalizeCompanyName("ACME Inc")).toBe("acme");
    expect(normalizeCompanyName("Acme Incorporated")).toBe("acme");
    expect(normalizeCompanyName("Café Group Holdings LLC")).toBe("cafe");
    expect(pastelFor("Acme, Inc.")).toBe(pastelFor("ACME Inc"));
    expect(pastelFor("Acme Incorporated")).toBe(pastelFor("acmeincorporated"));
    expect(fnv1a("abc")).toBe(440920331);
    expect(pastelFor("abc")).toBe("lilac");
    expect(pastelFor("...")).toBe("butter");
  });

  it.each([
    ["The Home Depot", "HD"],
    ["X", "X"],
    ["!!!", "?"],
    ["Stripe", "ST"],
  ])("monogram of %s is %s", (name, letters) => expect(monogram(name)).toBe(letters));
});

describe("lookupCompanyLogos", () => {
  it("asks the extraction service, falls back to the favicon service, and caches misses", async () => {
    const { s, fetch, store } = services(memoryStore(), {
      "https://jobs.test/hooli/1": logoOf("http://extract.test/logos/1.png"),
      "https://jobs.test/q/2": { data: { job: { company: {} } } },
    });
    const found = await lookupCompanyLogos(
      [
        { company: "Hooli", url: "https://jobs.test/hooli/1" },
        { company: " hooli inc ", url: "https://jobs.test/hooli/other" },
        { company: "Pied Piper", url: null },
        { company: "Q", url: "https://jobs.test/q/2" },
        { company: "  ", url: "https://jobs.test/blank" },
      ],
      s,
    );
    expect(fetch).toHaveBeenCalledTimes(2);
    expect(fetch.mock.calls[0]![0]).toBe(
      "http://extract.test/api/extract?url=https%3A%2F%2Fjobs.test%2Fhooli%2F1",
    );
    expect(Object.fromEntries(found)).toEqual({
      hooli: "http://extract.test/logos/1.png",
      "pied piper": "http://icons.test/s2/favicons?sz=128&domain=piedpiper.com",
    });
    expect(store.values.get("logo_cache")).toEqual({
      hooli: "http://extract.test/logos/1.png",
      "pied piper": "http://icons.test/s2/favicons?sz=128&domain=piedpiper.com",
      q: null,
    });

    // Later calls answer from the cache, misses included, without asking anyone.
    fetch.mockClear();
    const again = await lookupCompanyLogos(
      [
        { company: "HOOLI", url: "x" },
        { company: "Q", url: "https://jobs.test/q/2" },
      ],
      s,
    );
    expect(fetch).not.toHaveBeenCalled();
    expect(Object.fromEntries(again)).toEqual({ hooli: "http://extract.test/logos/1.png" });
  });

  it("keeps the newest 500 keys, dropping the oldest first", async () => {
    const cache = Object.fromEntries(Array.from({ length: 500 }, (_, i) => [`c${i}`, null]));
    const { s, store } = services(memoryStore({ logo_cache: cache }));
    await lookupCompanyLogos(
      ["Ab", "Cd", "Ef"].map((company) => ({ company, url: null })),
      s,
    );
    const keys = Object.keys(store.values.get("logo_cache") as object);
    expect(keys).toHaveLength(500);
    expect(keys.slice(0, 2)).toEqual(["c3", "c4"]);
    expect(keys.slice(-3)).toEqual(["ab", "cd", "ef"]);
  });

  it("a store that fails to read or write only means no cache", async () => {
    const store = memoryStore();
    store.get = async () => {
      throw new Error("locked");
    };
    store.failSet = true;
    const { s } = services(store);
    const found = await lookupCompanyLogos([{ company: "Globex", url: null }], s);
    expect(found.get("globex")).toContain("domain=globex.com");
  });
});

describe("companyTableLogos", () => {
  const clientAnswering = (answer: () => Promise<unknown>) => {
    const asked: unknown[] = [];
    const client = {
      from: () => ({
        select: () => ({
          in: (_column: string, keys: unknown) => {
            asked.push(keys);
            return answer();
          },
        }),
      }),
    } as unknown as BackendClient;
    return { client, asked };
  };

  it("asks once per company key and gives the logo to every name of that key", async () => {
    const { client, asked } = clientAnswering(async () => ({
      data: [
        { name_normalized: "acme", logo_url: " https://logo.example/acme.png " },
        { name_normalized: "globex", logo_url: null },
      ],
      error: null,
    }));
    const logos = await companyTableLogos(client, ["Acme, Inc.", "ACME Inc", "Globex", "  "]);
    expect(asked).toEqual([["acme", "globex"]]);
    expect(Object.fromEntries(logos)).toEqual({
      "acme, inc.": "https://logo.example/acme.png",
      "acme inc": "https://logo.example/acme.png",
    });
  });

  it("gives no logo when the table cannot be read, and asks nothing for no names", async () => {
    const failing = clientAnswering(async () => ({ data: null, error: { message: "denied" } }));
    expect((await companyTableLogos(failing.client, ["Acme"])).size).toBe(0);
    const throwing = clientAnswering(() => Promise.reject(new Error("offline")));
    expect((await companyTableLogos(throwing.client, ["Acme"])).size).toBe(0);
    const idle = clientAnswering(async () => ({ data: [], error: null }));
    expect((await companyTableLogos(idle.client, ["", " "])).size).toBe(0);
    expect(idle.asked).toEqual([]);
  });
});
