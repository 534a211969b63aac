import { describe, expect, it, vi } from "vitest";
import {
  employerLimitCompany,
  employerLimitToast,
  formatDayMonthYear,
  liftEmployerLimit,
  loadEmployerLimits,
  lookupEmployerLimits,
} from "./employerLimits";

const row = (id: number, extra: Record<string, unknown> = {}) => ({
  id,
  company_label: `Co ${id}`,
  blocked_until: "2026-03-01",
  ...extra,
});

describe("reading limits", () => {
  it("drops rows without a numeric id, a label or an end date, and fills defaults", async () => {
    const rpc = vi.fn().mockResolvedValue({
      data: [
        row(1, { hits: 2, matched_url: 5 }),
        row(2, { blocked_until: 7 }),
        { id: "3", company_label: "x", blocked_until: "y" },
      ],
      error: null,
    });
    expect(await loadEmployerLimits("c1", { rpc })).toEqual([
      {
        id: 1,
        companyKey: "",
        companyLabel: "Co 1",
        kind: "",
        windowDays: 0,
        detectedAt: "",
        lastHitAt: "",
        blockedUntil: "2026-03-01",
        evidence: "",
        hits: 2,
      },
    ]);
    expect(rpc).toHaveBeenCalledWith("employer_limits_for_candidate", { p_candidate: "c1" });
  });

  it.each([
    ["an error", () => Promise.resolve({ data: null, error: { message: "x" } })],
    ["not a list", () => Promise.resolve({ data: { id: 1 }, error: null })],
    ["a throw", () => Promise.reject(new Error("offline"))],
  ])("answers null for %s, and an empty list without a candidate", async (_name, answer) => {
    expect(await loadEmployerLimits("c1", { rpc: vi.fn(answer) } as never)).toBeNull();
    expect(await loadEmployerLimits("", { rpc: vi.fn(answer) } as never)).toEqual([]);
  });
});

describe("lookupEmployerLimits", () => {
  it("sends 450 links in chunks of 200, 200 and 50, skips failed chunks, and keeps the first row per link", async () => {
    const links = Array.from({ length: 450 }, (_, i) => `https://a.test/${i}`);
    const rpc = vi.fn(async (_name: string, args: { p_urls: string[] }) => {
      if (args.p_urls[0] === links[200]) return { data: null, error: { message: "boom" } };
      return {
        data: [
          row(1, { matched_url: args.p_urls[0] }),
          row(2, { matched_url: args.p_urls[0] }),
          row(3),
        ],
        error: null,
      };
    });
    const found = await lookupEmployerLimits("c1", [...links, links[0]!, " "], { rpc } as never);
    expect(rpc.mock.calls.map(([, args]) => args.p_urls.length)).toEqual([200, 200, 50]);
    expect([...found.keys()]).toEqual([links[0], links[400]]);
    expect(found.get(links[0]!)?.id).toBe(1);
  });
});

it("lifts with a trimmed note or null, and fails with the error's message", async () => {
  const rpc = vi.fn().mockResolvedValueOnce({ error: null }).mockResolvedValueOnce({ error: {} });
  await liftEmployerLimit("c1", 7, "   ", { rpc });
  expect(rpc).toHaveBeenCalledWith("employer_limit_lift", {
    p_candidate: "c1",
    p_limit_id: 7,
    p_note: null,
  });
  await expect(liftEmployerLimit("c1", 7, " ok ", { rpc })).rejects.toThrow(
    "The block was not lifted",
  );
});

describe("the notice", () => {
  const refused =
    "employer-limit: Acme refused the application: one per 90 days; blocked until 2026-03-01";
  it("names the candidate who hit the limit", () => {
    expect(employerLimitCompany(refused)).toBe("acme");
    expect(employerLimitToast(refused, "Ann Lee")).toEqual({
      title: "Ann Lee hit Acme's application limit",
      body: "Blocked until 1 Mar 2026. See Employer limits to apply anyway or lift the block.",
    });
    expect(employerLimitToast(refused).title).toBe("This candidate hit Acme's application limit");
  });

  it("says a limited employer was skipped, and words unknown reasons plainly", () => {
    expect(employerLimitToast(refused.replace("refused", "limits")).title).toBe(
      "Skipped Acme: employer limit",
    );
    expect(employerLimitToast("something else")).toEqual({
      title: "Skipped This employer: employer limit",
      body: "See Employer limits to apply anyway or lift the block.",
    });
    expect(employerLimitCompany(42)).toBeUndefined();
  });

  it("formats dates and leaves other texts alone", () => {
    expect(formatDayMonthYear("2026-01-05T00:00:00Z")).toBe("5 Jan 2026");
    expect(formatDayMonthYear("soon")).toBe("soon");
  });
});
