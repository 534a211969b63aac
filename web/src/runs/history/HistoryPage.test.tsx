import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "../../host/testing/hostFake";
import { ToastProvider } from "../../shell/kit";
import { AccountContext, type AccountContextValue } from "../../partner/AccountContext";
import type { RunSummary } from "../../engine/bridgeTypes";
import { runSummary } from "./testing/runSummary";

const OPERATOR = "99999999-9999-4999-8999-999999999999";

// The backend as the page sees it: signed in, no rows linked, no live changes.
vi.mock("../../shell/backendClient", () => {
  const rows = { data: [], error: null };
  const query: Record<string, unknown> = {};
  for (const name of ["select", "eq", "not", "order", "limit", "gt", "in"])
    query[name] = () => query;
  query.then = (resolve: (value: unknown) => unknown) => Promise.resolve(rows).then(resolve);
  const channel = { on: () => channel, subscribe: () => channel };
  return {
    backendClient: {
      auth: {
        getSession: async () => ({ data: { session: { user: { id: OPERATOR } } }, error: null }),
      },
      from: () => query,
      // The account-wide figures of the backend: far more than this device's list holds.
      rpc: async (name: string) =>
        name === "candidate_home_stats"
          ? { data: { total_runs: 22, submitted: 10, week_runs: 5 }, error: null }
          : { data: null, error: null },
      channel: () => channel,
      removeChannel: () => undefined,
    },
  };
});

const { HistoryPage } = await import("./HistoryPage");

let host: FakeHost;
afterEach(() => host.uninstall());

const run = (i: number, result: unknown): RunSummary =>
  runSummary({
    run_dir: `/data/runs/run-${i}`,
    result,
    mtime_ms: Date.now() - i * 1000,
    job: { title: `Role ${i}`, company: "Acme", location: null },
  });

const directAccount = {
  loaded: true,
  accountKnown: true,
  membership: null,
  tovrenConnected: false,
  bookSize: null,
  direct: true,
  candidateId: OPERATOR,
  sessionUserId: OPERATOR,
} as AccountContextValue;

async function show(runs: RunSummary[]) {
  host = installFakeHost({ runs });
  render(
    <AccountContext.Provider value={directAccount}>
      <ToastProvider>
        <HistoryPage />
      </ToastProvider>
    </AccountContext.Provider>,
  );
  await screen.findByText(/Only runs linked to this candidate are shown/);
  await act(async () => {
    await new Promise((r) => setTimeout(r, 0));
  });
}

describe("HistoryPage", () => {
  beforeEach(() => vi.spyOn(console, "warn").mockImplementation(() => undefined));

  it("with no runs: the empty title, no figures, a disabled search and the empty state", async () => {
    await show([]);
    expect(await screen.findByText("Nothing yet.")).toBeTruthy();
    expect(screen.queryByText(/this week/)).toBeNull();
    expect((screen.getByLabelText(/Search recent work/) as HTMLInputElement).disabled).toBe(true);
    expect(screen.getByText("Nothing applied yet")).toBeTruthy();
    expect(host.callsOf("list_runs")).toEqual([
      { operatorUserId: OPERATOR, candidateUserId: OPERATOR, localRunIds: [] },
    ]);
  });

  it("counts in its headline the same rows the list shows", async () => {
    await show([
      run(1, { result_code: "APPLIED" }),
      run(2, { result_code: "APPLIED" }),
      run(3, { result_code: "FAILED", reason: "form incomplete" }),
      run(4, { result_code: "DRY_RUN_OK" }),
    ]);
    expect(await screen.findByText("3 applications.")).toBeTruthy();
    expect(screen.getByText(/2 made it through · 1 practice run/)).toBeTruthy();
    // The list's four rows: three applications and the practice run.
    expect(screen.getByText("All 4")).toBeTruthy();
    expect(screen.getByText("Failed 1")).toBeTruthy();
  });

  it("shows 120 runs 50 at a time", async () => {
    await show(Array.from({ length: 120 }, (_, i) => run(i, { result_code: "APPLIED" })));
    expect(await screen.findByText("120 applications.")).toBeTruthy();
    expect(document.querySelectorAll(".history-row")).toHaveLength(50);
    fireEvent.click(screen.getByRole("button", { name: "Show 50 more (70 left)" }));
    expect(document.querySelectorAll(".history-row")).toHaveLength(100);
    fireEvent.click(screen.getByRole("button", { name: "Show the last 20" }));
    expect(document.querySelectorAll(".history-row")).toHaveLength(120);
    expect(screen.queryByRole("button", { name: /^Show / })).toBeNull();
    // 120 full rows in jsdom take a few seconds alone and several times that on a loaded machine.
  }, 60_000);

  it("a search without matches under Failed explains the filter; clearing it returns the bucket on page 1", async () => {
    await show([run(1, { result_code: "FAILED" }), run(2, { result_code: "APPLIED" }), run(3, {})]);
    fireEvent.click(screen.getByRole("button", { name: /^Failed/ }));
    expect(document.querySelectorAll(".history-row")).toHaveLength(2);
    const search = screen.getByLabelText(/Search recent work/);
    fireEvent.change(search, { target: { value: "  nowhere " } });
    expect(screen.getByText('No runs match "nowhere"')).toBeTruthy();
    expect(
      screen.getByText("Nothing in this filter matches. Try All, or a shorter search."),
    ).toBeTruthy();
    fireEvent.keyDown(search, { key: "Escape" });
    expect((search as HTMLInputElement).value).toBe("");
    expect(document.querySelectorAll(".history-row")).toHaveLength(2);
  });

  it("opens the screenshots folder, else the run folder with a note", async () => {
    await show([run(1, { result_code: "APPLIED" })]);
    host.handle("open_path", (payload: { path: string }) => {
      if (payload.path.endsWith("/screenshots")) throw "No such file or directory";
      return null;
    });
    const row = document.querySelector(".history-row") as HTMLElement;
    fireEvent.click(within(row).getByRole("button", { name: "Open screenshots" }));
    expect(await screen.findByText("No screenshots")).toBeTruthy();
    expect(host.callsOf("open_path")).toEqual([
      { path: "/data/runs/run-1/screenshots" },
      { path: "/data/runs/run-1" },
    ]);
  });

  it("without a program to show folders, says so and shows the run folder's path to copy", async () => {
    await show([run(1, { result_code: "APPLIED" })]);
    host.handle("open_path", () => {
      throw "program not found";
    });
    const row = document.querySelector(".history-row") as HTMLElement;
    fireEvent.click(within(row).getByRole("button", { name: "Open screenshots" }));
    expect(await screen.findByText("No program to show folders")).toBeTruthy();
    expect((screen.getByLabelText("Folder") as HTMLInputElement).value).toBe("/data/runs/run-1");
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    fireEvent.click(within(row).getByRole("button", { name: "Open run folder" }));
    expect(await screen.findByText("No program to show folders")).toBeTruthy();
    expect(screen.queryByText("Couldn't open")).toBeNull();
  });
});
