// The account and book reads against the local stand-in of the backend, for each demo account.
import { describe, expect, it } from "vitest";
import { createBookReader } from "../../src/partner/bookReader";
import { readAccount } from "../../src/partner/useAccount";
import { useLocalBackend } from "./localBackend";

const { available, signedIn } = useLocalBackend();

describe.runIf(available)("the account of each demo user", () => {
  it.each([
    ["jordan.lee@pelbrook.test", null, true],
    ["sam.rivera@northwind.test", "recruiter", false],
    ["alex.morgan@northwind.test", "partner_admin", false],
    ["casey.quinn@pelbrook.test", null, false],
  ])("%s: role %s, profile %s", async (email, role, hasProfile) => {
    const { client, userId } = await signedIn(email);
    const read = await readAccount(client, userId);
    expect(read.failed).toBe(false);
    expect(read.hasProfile).toBe(hasProfile);
    expect(read.membership?.role ?? null).toBe(role);
  });
});

describe.runIf(available)("books", () => {
  it("a recruiter's book: active assignments with a profile, once each, sorted by name", async () => {
    const { client, userId } = await signedIn("sam.rivera@northwind.test");
    const { membership } = await readAccount(client, userId);
    const read = await createBookReader()(client, membership);
    if (!read.ok) throw new Error("the book did not load");
    expect(read.book.map((entry) => [entry.name, entry.draft])).toEqual([
      ["Elena Garcia", false],
      ["Hannah Schmidt", true],
      ["Marcus Webb", false],
      ["Priya Natarajan", false],
      ["Tom Okafor", false],
    ]);
    expect(read.book.every((entry) => entry.assigned_at && entry.external_id)).toBe(true);
  });

  it("a partner admin's book: every candidate of the company", async () => {
    const { client, userId } = await signedIn("alex.morgan@northwind.test");
    const { membership } = await readAccount(client, userId);
    const read = await createBookReader()(client, membership);
    if (!read.ok) throw new Error("the book did not load");
    expect(read.book.map((entry) => entry.name)).toContain("Noah Fischer");
    expect(read.book.find((entry) => entry.name === "Hannah Schmidt")?.draft).toBe(true);
    expect(read.book.every((entry) => entry.assigned_at === null)).toBe(true);
  });
});
