import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import type { BackendClient } from "../../shell/backendClient";
import { pickFromReply } from "./roleService";
import { TargetRolesField } from "./TargetRolesField";

function fakeClient(invoke: (body: { text: string }) => Promise<unknown>) {
  const calls: string[] = [];
  const client = {
    rpc: vi.fn(async (name: string) =>
      name === "role_typeahead_enabled" ? { data: true, error: null } : { data: [], error: null },
    ),
    functions: {
      invoke: vi.fn(async (_name: string, { body }: { body: { text: string } }) => {
        calls.push(body.text);
        return { data: await invoke(body), error: null };
      }),
    },
  } as unknown as BackendClient;
  return { client, calls };
}

function Harness({ client, initial }: { client: BackendClient; initial: string }) {
  const [value, setValue] = useState(initial);
  return (
    <>
      <TargetRolesField value={value} onChange={setValue} client={client} />
      <output data-testid="value">{value}</output>
    </>
  );
}

async function typeAndSubmit(text: string) {
  const box = await screen.findByRole("combobox", { name: "Add a target role" });
  fireEvent.change(box, { target: { value: text } });
  fireEvent.keyDown(box, { key: "Enter" });
}

const catalog = (target: string, label = target) => ({
  ok: true,
  role: { target, label, via: "catalog" },
});

describe("the target-role picker", () => {
  it("refuses a generic title without asking the service", async () => {
    const { client, calls } = fakeClient(async () => catalog("x"));
    render(<Harness client={client} initial="" />);
    await typeAndSubmit("Senior Engineer");
    expect(
      await screen.findByText(
        '"Senior Engineer" was not added. Type a job title, like Financial Analyst.',
      ),
    ).toBeTruthy();
    expect(calls).toEqual([]);
  });

  it("adds the service's role, and names an existing one instead of adding it twice", async () => {
    const { client } = fakeClient(async ({ text }) =>
      text.startsWith("fin") ? catalog("Financial Analyst") : catalog("Data Analyst"),
    );
    render(<Harness client={client} initial="Financial Analyst" />);
    await typeAndSubmit("data analyst person");
    await waitFor(() =>
      expect(screen.getByTestId("value").textContent).toBe("Financial Analyst\nData Analyst"),
    );
    await typeAndSubmit("fin analyst");
    expect(
      await screen.findByText('"fin analyst" matches Financial Analyst, already in your roles.'),
    ).toBeTruthy();
  });

  it("keeps own words when the service is unreachable, and stops at ten", async () => {
    const { client } = fakeClient(async () => {
      throw new Error("offline");
    });
    const nine = Array.from({ length: 9 }, (_, i) => `Role Number ${i}`).join("\n");
    render(<Harness client={client} initial={nine} />);
    await typeAndSubmit("Forklift Operator");
    await waitFor(() =>
      expect(screen.getByTestId("value").textContent).toContain("Forklift Operator"),
    );
    expect(screen.getByText(/Forklift Operator: Saved in your words\./)).toBeTruthy();
    await typeAndSubmit("Crane Operator");
    expect(await screen.findByText('"Crane Operator" was not added. Up to 10 roles.')).toBeTruthy();
  });

  it("sends one request when the same text is submitted twice quickly", async () => {
    let release!: () => void;
    const { client, calls } = fakeClient(
      () => new Promise((r) => (release = () => r(catalog("Nurse Practitioner")))),
    );
    render(<Harness client={client} initial="" />);
    await typeAndSubmit("Nurse Practitioner");
    await typeAndSubmit("Nurse Practitioner");
    await act(async () => release());
    await waitFor(() => expect(screen.getByTestId("value").textContent).toBe("Nurse Practitioner"));
    expect(calls).toHaveLength(1);
  });

  it("reads the service's replies", () => {
    expect(pickFromReply("x", { code: "NOT_A_ROLE" })).toEqual({
      refused: "Type a job title, like Financial Analyst.",
    });
    expect(
      pickFromReply("Sr Manager", { ok: true, role: { target: "Sr Manager", via: "own_words" } }),
    ).toHaveProperty("refused");
    expect(
      pickFromReply("Credit Risk Mgr", {
        ok: true,
        role: { target: "Credit Risk Manager", via: "ai_match", note: "weird" },
      }),
    ).toEqual({
      pick: {
        target: "Credit Risk Manager",
        label: "Credit Risk Manager",
        family: null,
        source: "ai_match",
        typed: "Credit Risk Mgr",
        note: null,
      },
    });
  });
});
