import { act, render, screen } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import type { BackendClient } from "../shell/backendClient";
import { CostVisibilityProvider, readCostVisibility, useCostVisibility } from "./costVisibility";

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
