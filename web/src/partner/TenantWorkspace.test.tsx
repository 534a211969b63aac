import { render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ToastProvider } from "../shell/kit";
import type { StaffingConnection } from "./staffing";
import type { TenantInfo } from "./tenant";
import { TenantWorkspace } from "./TenantWorkspace";

const reads = vi.hoisted(() => ({
  tenant: null as TenantInfo | null,
  connection: null as StaffingConnection | null,
}));
vi.mock("./useTenant", () => ({
  useTenant: () => ({ tenant: reads.tenant, loaded: true }),
  useStaffingConnection: () => ({ connection: reads.connection, loaded: true }),
}));
// A stored session that cannot be read counts as none: the panel offers the sign-in. One client
// per connection, as the real module keeps them.
const unreadable = vi.hoisted(() => ({
  auth: {
    getSession: () => Promise.reject(new Error("storage unreadable")),
    onAuthStateChange: () => ({ data: { subscription: { unsubscribe: () => undefined } } }),
  },
}));
vi.mock("./staffing", async (original) => ({
  ...(await original<typeof import("./staffing")>()),
  staffingClient: () => unreadable,
}));

afterEach(() => {
  reads.tenant = null;
  reads.connection = null;
});

const show = (role: string, bookSize: number | null) =>
  render(
    <ToastProvider>
      <TenantWorkspace partnerCompanyId="p-1" role={role} bookSize={bookSize} />
    </ToastProvider>,
  );

describe("TenantWorkspace", () => {
  it("names a company without a name 'your company', and a missing book 'Not loaded yet'", () => {
    reads.tenant = { id: "p-1", slug: null, name: null };
    show("recruiter", null);
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Your company.");
    expect(document.body.textContent).toContain("You apply for your company's candidates");
    expect(document.body.textContent).toContain(
      "Your admins see each run on the candidate's page in your partner portal.",
    );
    expect(screen.getByText("Not loaded yet")).toBeTruthy();
    expect(screen.queryByText(/in your book/)).toBeNull();
    expect(screen.getByText("Not connected yet")).toBeTruthy();
  });

  it("tells a partner admin what the whole team sees, with a book of one", () => {
    reads.tenant = { id: "p-1", slug: "acme", name: " Acme Staffing " };
    show("partner_admin", 1);
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Acme Staffing.");
    expect(screen.getByText("1 candidate in your book")).toBeTruthy();
    expect(document.body.textContent).toContain(
      "You and your team see each run on the candidate's page in the Acme Staffing partner portal.",
    );
    expect(
      screen.getByText(
        "Everyone at your company. Pick who to work on from the switcher at the top.",
      ),
    ).toBeTruthy();
  });

  it("offers the sign-in when the platform's stored session cannot be read", async () => {
    reads.tenant = { id: "p-1", slug: "acme", name: "Acme" };
    reads.connection = {
      partnerCompanyId: "p-1",
      slug: "acme",
      kind: "staffing_os",
      label: "Acme OS",
      url: "https://abcdefghij0123456789.supabase.co",
      anonKey: "key",
    };
    show("recruiter", 3);
    expect(await screen.findByRole("button", { name: "Connect Acme OS" })).toBeTruthy();
    expect((screen.getByLabelText("Password") as HTMLInputElement).type).toBe("password");
    // The section keeps its own heading and description once a connection exists.
    expect(screen.getByText("Your staffing platform")).toBeTruthy();
    expect(screen.getByText("A direct link to the system your team already uses.")).toBeTruthy();
  });
});
