// The partner reads and connector sign-ins against the local backend and the partner platform.
import { createServer, type AddressInfo } from "node:net";
import { describe, expect, it } from "vitest";
import {
  connectorFailureText,
  connectorSignIn,
  connectorSignOut,
} from "../../src/partner/connectorAuth";
import { candidateCostInNotes } from "../../src/partner/costVisibility";
import { listStaffingConnections, staffingClient } from "../../src/partner/staffing";
import { candidatePartner, readTenant } from "../../src/partner/tenant";
import { createBackendClient } from "../../src/shell/backendClient";
import { memoryStorage, useLocalBackend } from "./localBackend";

const { available, signedIn, partner } = useLocalBackend();

describe.runIf(available)("partner reads", () => {
  it("names the recruiter's company and the company of each kind of candidate", async () => {
    const { client } = await signedIn("sam.rivera@northwind.test");
    const { data } = await client.rpc("my_partner_membership");
    const companyId = (data as Array<{ partner_company_id: string }>)[0]!.partner_company_id;
    expect(await readTenant(client, companyId)).toMatchObject({
      slug: "northwind",
      name: "Northwind Staffing",
    });
    const jordan = await signedIn("jordan.lee@pelbrook.test");
    expect(await candidatePartner(jordan.client, jordan.userId)).toEqual({ kind: "none" });
  });

  it("writes costs into the notes only for a partner that shows them", async () => {
    const riley = await signedIn("riley.park@tovren.test");
    const sam = await signedIn("sam.rivera@northwind.test");
    const book = async (client: typeof riley.client) =>
      (await client.from("recruiter_assignments").select("candidate_user_id")).data!.map(
        (row) => row.candidate_user_id as string,
      );
    const [tovrenCandidate] = await book(riley.client);
    const [northwindCandidate] = await book(sam.client);
    expect(await candidateCostInNotes(riley.client, tovrenCandidate!)).toBe(true);
    expect(await candidateCostInNotes(sam.client, northwindCandidate!)).toBe(false);
    expect(await candidateCostInNotes(sam.client, "00000000-0000-4000-8000-000000000000")).toBe(
      false,
    );
  });
});

describe.runIf(available)("a staffing platform", () => {
  it("is listed for its partner's members, signs in with its own login and signs out", async () => {
    const platform = partner();
    const { client } = await signedIn("sam.rivera@northwind.test");
    const [connection] = await listStaffingConnections(client, [platform.url]);
    expect(connection).toMatchObject({
      slug: "northwind",
      label: "Northwind OS",
      url: platform.url,
    });
    const login = platform.accounts.find((a) => a.email === "sam.rivera@northwind.test")!;
    const session = await connectorSignIn(staffingClient(connection!), login.email, login.password);
    expect(session.user.email).toBe(login.email);
    expect(localStorage.getItem("pelbrook.northwind.auth")).toContain(session.access_token);
    await connectorSignOut(staffingClient(connection!));
    expect(localStorage.getItem("pelbrook.northwind.auth")).toBeNull();
  });

  it("that cannot be reached says so in words", async () => {
    const gone = createBackendClient(
      `http://127.0.0.1:${await closedPort()}`,
      "sb_publishable_nobody_home_00000000000",
      memoryStorage(),
    );
    const failure = await connectorSignIn(gone, "a@b.test", "pw").catch((error: unknown) => error);
    expect(connectorFailureText(failure, "Northwind OS")).toBe(
      "Can't reach Northwind OS right now. Check your internet connection and try again.",
    );
  });
});

/** A port that was free a moment ago and has nothing listening on it now. */
function closedPort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address() as AddressInfo;
      server.close(() => resolve(port));
    });
  });
}
