import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { BackendClient } from "../shell/backendClient";
import {
  candidateCostInNotes,
  CostVisibilityProvider,
  readCostVisibility,
  useCostVisibility,
} from "./costVisibility";

afterEach(() => vi.restoreAllMocks());

function Shown() {
  return <span data-testid="costs">{String(useCostVisibility())}</span>;
}

const settled = () => act(() => new Promise((done) => setTimeout(done, 0)));

it.each([
  ["exactly true", { data: true, error: null }, true],
  ["a truthy text", { data: "true", error: null }, false],
  ["an error", { data: true, error: { message: "denied" } }, false],
])("my_cost_visibility answering %s shows costs: %s", async (_name, answer, visible) => {
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
  const client = { rpc: vi.fn(async () => answer) } as unknown as BackendClient;
  expect(await readCostVisibility(client)).toBe(visible);
});

it("hides costs outside a provider and while reading; re-reads on focus at most once a minute", async () => {
  render(<Shown />);
  expect(screen.getByTestId("costs").textContent).toBe("false");

  let now = 0;
  const rpc = vi.fn(async () => ({ data: true, error: null }));
  const client = { rpc } as unknown as BackendClient;
  const clock = () => now;
  render(
    <CostVisibilityProvider userId="u1" client={client} now={clock}>
      <Shown />
    </CostVisibilityProvider>,
  );
  const shown = screen.getAllByTestId("costs")[1]!;
  expect(shown.textContent).toBe("false");
  await settled();
  expect(shown.textContent).toBe("true");

  now = 59_999;
  window.dispatchEvent(new Event("focus"));
  expect(rpc).toHaveBeenCalledTimes(1);
  now = 60_000;
  window.dispatchEvent(new Event("focus"));
  window.dispatchEvent(new Event("online"));
  expect(rpc).toHaveBeenCalledTimes(2);
});

describe("candidateCostInNotes", () => {
  // A client whose two reads answer the candidate's profile row and the partner row.
  const clientAnswering = (profile: unknown, partner: unknown) =>
    ({
      from: (table: string) => {
        const answer = table === "candidate_profiles" ? profile : partner;
        const query = {
          select: () => query,
          eq: () => query,
          maybeSingle: async () => answer,
        };
        return query;
      },
    }) as unknown as BackendClient;

  it.each([
    ["the partner shows costs", { partner_company_id: "p1" }, { show_ai_cost: true }, true],
    ["the partner hides costs", { partner_company_id: "p1" }, { show_ai_cost: false }, false],
    ["a truthy text is not true", { partner_company_id: "p1" }, { show_ai_cost: "true" }, false],
    ["no partner company", { partner_company_id: null }, { show_ai_cost: true }, false],
  ])("%s: %s", async (_name, profileRow, partnerRow, expected) => {
    const client = clientAnswering(
      { data: profileRow, error: null },
      { data: partnerRow, error: null },
    );
    expect(await candidateCostInNotes(client, "c1")).toBe(expected);
  });

  it("counts a failed read as no", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const failed = { data: null, error: { message: "denied" } };
    const ok = { data: { show_ai_cost: true }, error: null };
    expect(await candidateCostInNotes(clientAnswering(failed, ok), "c1")).toBe(false);
    expect(
      await candidateCostInNotes(
        clientAnswering({ data: { partner_company_id: "p1" }, error: null }, failed),
        "c1",
      ),
    ).toBe(false);
  });
});
