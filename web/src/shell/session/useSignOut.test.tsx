import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { OrphanScreen } from "../frame/AccountStates";
import { ShellBar } from "../frame/ShellBar";
import { useSignOut } from "./useSignOut";

/** The bar and the orphan screen share one sign-out, as the signed-in frame has them. */
function Frame({ end }: { end(): Promise<void> }) {
  const { signingOut, signOut } = useSignOut(end);
  const [presses, setPresses] = useState(0);
  return (
    <>
      <ShellBar
        onSignOut={signOut}
        signingOut={signingOut}
        end={<button onClick={() => setPresses((n) => n + 1)}>Help {presses}</button>}
      />
      <OrphanScreen onSignOut={signOut} signingOut={signingOut} />
    </>
  );
}

function deferred() {
  let settle: { resolve(): void; reject(error: unknown): void } = { resolve() {}, reject() {} };
  const promise = new Promise<void>((resolve, reject) => (settle = { resolve, reject }));
  return { promise, ...settle };
}

describe("the sign-out buttons", () => {
  it("say sign-out is under way and take no second press while it waits; the rest stays usable", async () => {
    const pending = deferred();
    const end = vi.fn(() => pending.promise);
    render(<Frame end={end} />);
    const [barButton] = screen.getAllByRole("button", { name: "Sign out" });
    fireEvent.click(barButton!);

    const busy = screen.getAllByRole("button", { name: "Signing out…" });
    expect(busy).toHaveLength(2);
    for (const button of busy) {
      expect((button as HTMLButtonElement).disabled).toBe(true);
      expect(button.getAttribute("aria-busy")).toBe("true");
      fireEvent.click(button);
    }
    expect(end).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole("button", { name: "Help 0" }));
    expect((screen.getByRole("button", { name: "Help 1" }) as HTMLButtonElement).disabled).toBe(
      false,
    );

    await act(async () => pending.resolve());
    expect(screen.getAllByRole("button", { name: "Sign out" })).toHaveLength(2);
  });

  it("work again when signing out failed", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    try {
      const pending = deferred();
      const end = vi.fn(() => pending.promise);
      render(<Frame end={end} />);
      fireEvent.click(screen.getAllByRole("button", { name: "Sign out" })[1]!);
      await act(async () => pending.reject(new Error("offline")));
      const again = screen.getAllByRole("button", { name: "Sign out" }) as HTMLButtonElement[];
      expect(again.map((button) => button.disabled)).toEqual([false, false]);
      fireEvent.click(again[0]!);
      expect(end).toHaveBeenCalledTimes(2);
    } finally {
      vi.restoreAllMocks();
    }
  });
});
