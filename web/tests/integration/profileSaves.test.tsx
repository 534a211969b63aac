// Saves of the profile page's hook against the local backend, for a candidate and an operator:
// what the page holds after a save must be what a fresh read of the row returns.
import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import type { CandidateScope } from "../../src/partner/candidateScope";
import type { BackendClient } from "../../src/shell/backendClient";
import { companyTableLogos } from "../../src/board/companyLogos";
import { readProfileRow } from "../../src/profile/readProfileRow";
import { useCandidateProfile } from "../../src/profile/useCandidateProfile";
import { useLocalBackend } from "./localBackend";

const { available, signedIn } = useLocalBackend();

async function candidateId(client: BackendClient, firstName: string): Promise<string> {
  const { data, error } = await client
    .from("candidate_profiles")
    .select("user_id")
    .eq("first_name", firstName)
    .single();
  expect(error).toBeNull();
  return (data as { user_id: string }).user_id;
}

async function mountedProfile(client: BackendClient, scope: CandidateScope) {
  const hook = renderHook(() => useCandidateProfile({ client, scopeOf: async () => scope }));
  await waitFor(() => expect(hook.result.current.busy).toBe(false));
  expect(hook.result.current.error).toBeNull();
  return hook;
}

async function save(
  hook: Awaited<ReturnType<typeof mountedProfile>>,
  fields: Record<string, unknown>,
) {
  let ok = false;
  await act(async () => {
    ok = await hook.result.current.patch(fields);
  });
  return ok;
}

describe.runIf(available)("profile saves against the local backend", () => {
  it("the work history's employers find their logos in the companies table", async () => {
    const { client } = await signedIn("jordan.lee@pelbrook.test");
    const logos = await companyTableLogos(client, [
      "Brightline Health",
      " brightline health, inc. ",
      "Beacon Media",
      "",
      "No Such Employer",
    ]);
    expect([...logos.keys()].sort()).toEqual(["brightline health", "brightline health, inc."]);
    expect(logos.get("brightline health")).toMatch(/^data:image\/svg\+xml;base64,/);
  });

  it("a candidate saves their own personal details with a stated age", async () => {
    const { client, userId } = await signedIn("jordan.lee@pelbrook.test");
    const scope = { userId, enforcedBy: "session" as const };
    const hook = await mountedProfile(client, scope);
    const ok = await save(hook, {
      first_name: "Jordan",
      phone: "+1 512 555 0199",
      pronouns: "they/them",
      age_years: 31,
      age_as_of: "2026-01-02",
      current_city: "Round Rock",
    });
    expect(hook.result.current.error).toBeNull();
    expect(ok).toBe(true);
    const fresh = await readProfileRow(client, scope);
    expect(fresh.age_years).toBe(31);
    expect(fresh.current_county).toBeNull(); // the backend clears it on an address change
    expect(hook.result.current.row).toEqual(fresh);
  });

  it("an operator's skill groups write the flat skills list too", async () => {
    const { client } = await signedIn("sam.rivera@northwind.test");
    const scope = { userId: await candidateId(client, "Priya"), enforcedBy: "filter" as const };
    const hook = await mountedProfile(client, scope);
    const ok = await save(hook, {
      skill_groups: [
        { label: "Finance", items: ["Excel", "Modelling"] },
        { label: "Tools", items: ["excel", "Power BI"] },
      ],
      languages_spoken: ["English"],
    });
    expect(ok).toBe(true);
    const fresh = await readProfileRow(client, scope);
    expect(fresh.skills).toEqual(["Excel", "Modelling", "Power BI"]);
    expect(hook.result.current.row).toEqual(fresh);
  });

  it("an operator's email and phone land through both procedures", async () => {
    const { client } = await signedIn("sam.rivera@northwind.test");
    const scope = { userId: await candidateId(client, "Marcus"), enforcedBy: "filter" as const };
    const hook = await mountedProfile(client, scope);
    expect(await save(hook, { email: "marcus.new@example.org", phone: "+1 206 555 0101" })).toBe(
      true,
    );
    const fresh = await readProfileRow(client, scope);
    expect([fresh.email, fresh.phone]).toEqual(["marcus.new@example.org", "+1 206 555 0101"]);
    expect(hook.result.current.row).toEqual(fresh);
    expect(await save(hook, { email: " " })).toBe(false);
    expect(hook.result.current.error).toBe("An email address is required and cannot be cleared.");
  });

  it("two saves of one section started together leave the later one whole", async () => {
    const { client } = await signedIn("sam.rivera@northwind.test");
    const scope = { userId: await candidateId(client, "Elena"), enforcedBy: "filter" as const };
    const hook = await mountedProfile(client, scope);
    let results: boolean[] = [];
    await act(async () => {
      results = await Promise.all([
        hook.result.current.patch({ email: "first@example.org", phone: "111 111 1111" }),
        hook.result.current.patch({ email: "second@example.org", phone: "222 222 2222" }),
      ]);
    });
    expect(results).toEqual([true, true]);
    const fresh = await readProfileRow(client, scope);
    expect([fresh.email, fresh.phone]).toEqual(["second@example.org", "222 222 2222"]);
    expect(hook.result.current.row).toEqual(fresh);
  });

  it("long, right-to-left and emoji text is kept whole; a NUL character is refused cleanly", async () => {
    const { client, userId } = await signedIn("jordan.lee@pelbrook.test");
    const scope = { userId, enforcedBy: "session" as const };
    const hook = await mountedProfile(client, scope);
    const long = `${"שלום 📊 ".repeat(12_000)}end`;
    expect(await save(hook, { professional_summary: long })).toBe(true);
    expect((await readProfileRow(client, scope)).professional_summary).toBe(long);
    expect(await save(hook, { professional_summary: "half\u0000saved", phone: "000" })).toBe(false);
    expect(hook.result.current.error).toBeTruthy();
    const fresh = await readProfileRow(client, scope);
    expect([fresh.professional_summary, fresh.phone]).toEqual([
      long,
      hook.result.current.row!.phone,
    ]);
  });

  it("a backend refusal fails the save and keeps the row", async () => {
    const { client, userId } = await signedIn("jordan.lee@pelbrook.test");
    const scope = { userId, enforcedBy: "session" as const };
    const hook = await mountedProfile(client, scope);
    const before = hook.result.current.row;
    expect(await save(hook, { location_filter_mode: "sideways" })).toBe(false);
    expect(hook.result.current.error).toMatch(/check/i);
    expect(hook.result.current.row).toBe(before);
  });
});
