// The gate and the signed-in frame with the backend client replaced by a scripted one: what
// shows before the session is known, signed out, and for each kind of account.
import { act, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Router } from "wouter";
import { memoryLocation } from "wouter/memory-location";
import { installFakeHost, type FakeHost } from "../../host/testing/hostFake";

type Answer = { data: unknown; error: unknown };

const backend = vi.hoisted(() => ({
  session: null as unknown,
  sessionRead: null as Promise<unknown> | null,
  tables: {} as Record<string, { data: unknown; error: unknown }>,
  procedures: {} as Record<string, { data: unknown; error: unknown }>,
}));

vi.mock("../backendClient", () => {
  const query = (answer: Answer) => {
    const chain: Record<string, unknown> = {};
    for (const step of ["select", "eq", "in", "limit", "maybeSingle", "order"]) {
      chain[step] = () => chain;
    }
    chain.then = (done: (a: Answer) => unknown, fail: (e: unknown) => unknown) =>
      Promise.resolve(answer).then(done, fail);
    return chain;
  };
  const backendClient = {
    auth: {
      getSession: () =>
        backend.sessionRead ?? Promise.resolve({ data: { session: backend.session }, error: null }),
      onAuthStateChange: () => ({ data: { subscription: { unsubscribe: () => undefined } } }),
      signOut: async () => ({ error: null }),
      verifyOtp: async () => ({ error: null }),
    },
    from: (table: string) => query(backend.tables[table] ?? { data: [], error: null }),
    rpc: async (name: string) => backend.procedures[name] ?? { data: null, error: null },
    channel: () => {
      throw new Error("no live tables expected here");
    },
  };
  // The partner connectors' own clients: nobody is signed in to them here.
  const connectorClient = {
    auth: {
      getSession: async () => ({ data: { session: null }, error: null }),
      onAuthStateChange: () => ({ data: { subscription: { unsubscribe: () => undefined } } }),
    },
  };
  return { backendClient, createBackendClient: () => connectorClient };
});

let host: FakeHost | undefined;
beforeEach(() => {
  vi.resetModules();
  backend.session = null;
  backend.sessionRead = null;
  backend.tables = {};
  backend.procedures = {};
});
afterEach(() => {
  host?.uninstall();
  host = undefined;
  vi.restoreAllMocks();
});

const session = { user: { id: "user-1", email: "jordan@example.org" }, access_token: "t" };

async function renderGate(path: string, settings: Record<string, unknown> = {}) {
  host ??= installFakeHost({ storeFiles: { "settings.json": settings } });
  const { SessionGate } = await import("./SessionGate");
  // The frame is a chunk the gate loads when a session is there: loaded here first, so that
  // how long a loaded machine takes to compile it is no part of what these tests wait for.
  await import("../frame/AppShell");
  const { ToastProvider } = await import("../kit");
  const { UpdaterProvider } = await import("../updates/UpdaterProvider");
  const location = memoryLocation({ path, record: true });
  const view = render(
    <Router hook={location.hook}>
      <ToastProvider>
        <UpdaterProvider>
          <SessionGate />
        </UpdaterProvider>
      </ToastProvider>
    </Router>,
  );
  return { ...view, location };
}

const lastPath = (location: { history: string[] }) => location.history[location.history.length - 1];

describe("before and without a session", () => {
  it("shows only an empty draggable shell until the session read answers", async () => {
    let answer!: (value: unknown) => void;
    backend.sessionRead = new Promise((resolve) => (answer = resolve));
    const { container } = await renderGate("/queue");
    const shell = container.querySelector(".app-shell")!;
    expect(shell.hasAttribute("data-drag-region")).toBe(true);
    expect(shell.childElementCount).toBe(0);
    await act(async () => answer({ data: { session: null }, error: null }));
    expect(await screen.findByText("Welcome.")).toBeTruthy();
  });

  it("draws the sign-in screen with its final headline in the first render when the start reads answered before it", async () => {
    const getSession = vi.fn(() =>
      Promise.resolve({ data: { session: backend.session }, error: null }),
    );
    const { backendClient } = await import("../backendClient");
    vi.spyOn(backendClient.auth, "getSession").mockImplementation(getSession as never);
    host = installFakeHost({ storeFiles: { "settings.json": { signed_in_before: true } } });
    const { beginStartReads } = await import("./startReads");
    const { settingsStore } = await import("../settingsStore");
    await beginStartReads(backendClient as never, settingsStore);
    const reads = () =>
      host!.calls.filter(
        (call) =>
          call.cmd === "plugin:store|get" &&
          (call.payload as { key?: string }).key === "signed_in_before",
      ).length;
    expect(reads()).toBe(1);

    await renderGate("/signin");
    // No empty shell, and no blank headline waiting for a read: both are there at once.
    expect(screen.getByText("Welcome back.")).toBeTruthy();
    await act(async () => undefined);
    expect(getSession).toHaveBeenCalledTimes(1);
    expect(reads()).toBe(1);
  });

  it("leads any location to /signin, with the legacy dialog over it when old data is stored", async () => {
    const { location } = await renderGate("/queue", { caseload: { c1: { name: "Ann" } } });
    await waitFor(() => expect(lastPath(location)).toBe("/signin"));
    expect(
      await screen.findByRole("dialog", { name: "Pelbrook now signs you in as yourself" }),
    ).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Close" })).toBeNull();
  });
});

describe("the signed-in frame", () => {
  const signedIn = (profile: Answer, membership: Answer) => {
    backend.session = session;
    backend.tables.candidate_profiles = profile;
    backend.procedures.my_partner_membership = membership;
  };

  it("a candidate sees six tabs and the Matches page, and remembers the sign-in", async () => {
    signedIn({ data: { operating_mode: "direct" }, error: null }, { data: [], error: null });
    await renderGate("/");
    expect(await screen.findByText("What fits, ranked.")).toBeTruthy();
    expect(
      [...document.querySelectorAll(".shell-nav .tab-nav")].map((tab) => tab.textContent),
    ).toHaveLength(6);
    const nav = screen.getByRole("navigation", { name: "Pages" });
    expect(within(nav).getByRole("button", { name: "Matches" }).getAttribute("aria-current")).toBe(
      "page",
    );
    await waitFor(() => expect(host!.savedSettings().signed_in_before).toBe(true));
  });

  it("a failed profile read shows 'Couldn't load your account', not the orphan screen", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    signedIn({ data: null, error: { message: "timeout" } }, { data: [], error: null });
    await renderGate("/");
    expect(await screen.findByText("Couldn't load your account")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Try again" })).toBeTruthy();
    expect(screen.queryByText("Nothing is set up for this account")).toBeNull();

    // Coming back to the window reads the account again.
    backend.tables.candidate_profiles = { data: { operating_mode: "direct" }, error: null };
    act(() => void window.dispatchEvent(new Event("focus")));
    expect(await screen.findByText("What fits, ranked.")).toBeTruthy();
  });

  it("an account with no profile and no partner gets the bare orphan frame", async () => {
    signedIn({ data: null, error: null }, { data: [], error: null });
    await renderGate("/profile");
    expect(await screen.findByText("Nothing is set up for this account")).toBeTruthy();
    expect(screen.queryByRole("navigation", { name: "Pages" })).toBeNull();
    expect(screen.getAllByRole("button", { name: "Sign out" })).toHaveLength(2);
  });

  it("a candidate who opens /recruiter lands on /, and /signin leads to /", async () => {
    signedIn({ data: { operating_mode: "direct" }, error: null }, { data: [], error: null });
    const { location } = await renderGate("/recruiter");
    await waitFor(() => expect(lastPath(location)).toBe("/"));
    host!.uninstall();
    const again = await renderGate("/signin");
    await waitFor(() => expect(lastPath(again.location)).toBe("/"));
  });

  it("clears a leftover active candidate of an account that is not an operator", async () => {
    signedIn({ data: { operating_mode: "direct" }, error: null }, { data: [], error: null });
    await renderGate("/", { active_candidate: "someone-else" });
    await waitFor(() => expect(host!.savedSettings().active_candidate).toBeNull());
    const main = document.querySelector(".shell-main > [data-candidate]");
    expect(main?.getAttribute("data-candidate")).toBe("user-1");
  });
});
