import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { BackendClient } from "../shell/backendClient";
import { ApplicationAccountsCard, REVEAL_MS } from "./ApplicationAccountsCard";

interface Fake {
  meta: Record<string, unknown> | null;
  accounts: Array<Record<string, unknown>>;
  reveal: (candidate: string) => Promise<string>;
}

function fakeClient(fake: Fake) {
  const table = (name: string) => {
    const chain: Record<string, unknown> = {};
    const result = () =>
      Promise.resolve(
        name === "candidate_ats_passwords"
          ? { data: fake.meta, error: null }
          : { data: fake.accounts, error: null },
      );
    for (const m of ["select", "eq", "limit"]) chain[m] = () => chain;
    chain.order = result;
    chain.maybeSingle = result;
    return chain;
  };
  const rpc = vi.fn(async (name: string, args: Record<string, unknown>) => {
    if (name === "candidate_ats_password_reveal")
      return { data: await fake.reveal(String(args.p_candidate_user_id)), error: null };
    if (name === "candidate_ats_password_set") {
      fake.meta = { ...fake.meta!, version: 2 };
      return { data: [{ out_version: 2, out_source: "set" }], error: null };
    }
    return { data: null, error: null };
  });
  return {
    from: table,
    rpc,
    auth: { getSession: async () => ({ data: { session: { user: { id: "me" } } } }) },
  } as unknown as BackendClient;
}

const META = {
  candidate_user_id: "c1",
  version: 1,
  source: "generated",
  created_at: "",
  updated_at: "",
};
const account = (id: string, source: string, version: number | null) => ({
  id,
  tenant_host: `${id}.wd1.myworkdayjobs.com`,
  login_email: "a@b.co",
  status: "active",
  password_source: source,
  candidate_password_version: version,
});

afterEach(() => vi.useRealTimers());

describe("application accounts", () => {
  it("hides a revealed password after 30 seconds, and after a new one is set", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const client = fakeClient({
      meta: { ...META },
      accounts: [],
      reveal: async () => "Secret-Pass-123!",
    });
    render(<ApplicationAccountsCard candidate="c1" client={client} />);
    fireEvent.click(await screen.findByRole("button", { name: "Reveal" }));
    expect(await screen.findByText("Secret-Pass-123!")).toBeTruthy();
    await act(async () => vi.advanceTimersByTime(REVEAL_MS + 10));
    expect(screen.queryByText("Secret-Pass-123!")).toBeNull();

    fireEvent.click(screen.getByRole("button", { name: "Reveal" }));
    expect(await screen.findByText("Secret-Pass-123!")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Edit" }));
    const box = screen.getByLabelText("New password") as HTMLInputElement;
    expect(box.type).toBe("password");
    fireEvent.change(box, { target: { value: "New-Password-42!" } });
    fireEvent.change(screen.getByLabelText("Confirm password"), {
      target: { value: "New-Password-42!" },
    });
    fireEvent.click(screen.getByRole("button", { name: "Save changes" }));
    await waitFor(() => expect(screen.queryByText("Secret-Pass-123!")).toBeNull());
    expect(screen.queryByLabelText("New password")).toBeNull();
  });

  it("never shows one candidate's password on the next", async () => {
    let release!: (value: string) => void;
    const client = fakeClient({
      meta: { ...META },
      accounts: [],
      reveal: () => new Promise((r) => (release = r)),
    });
    const view = render(<ApplicationAccountsCard candidate="c1" client={client} />);
    fireEvent.click(await screen.findByRole("button", { name: "Reveal" }));
    view.rerender(<ApplicationAccountsCard candidate="c2" client={client} />);
    await act(async () => release("first-candidate-secret"));
    expect(screen.queryByText("first-candidate-secret")).toBeNull();
  });

  it("offers the current password only to accounts on a previous application password", async () => {
    const client = fakeClient({
      meta: { ...META, version: 3 },
      accounts: [
        account("old", "candidate", 2),
        account("own", "account", 1),
        account("now", "candidate", 3),
      ],
      reveal: async () => "x",
    });
    render(<ApplicationAccountsCard candidate="c1" client={client} />);
    expect(await screen.findByText("Previous application password")).toBeTruthy();
    expect(screen.getByText("Account-specific password")).toBeTruthy();
    expect(screen.getAllByRole("button", { name: "Use current password" })).toHaveLength(1);
  });
});
