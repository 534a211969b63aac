import { renderHook, waitFor } from "@testing-library/react";
import { afterEach, expect, it } from "vitest";
import { installFakeHost, type FakeHost } from "../host/testing/hostFake";
import { bookFromPartnerRows } from "./book";
import { effectiveCandidate } from "./reconcile";
import { useReconciledCandidate, type ReconcileHookInputs } from "./useReconciledCandidate";

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

it("reconciles again when a direct user becomes an operator within the frame", async () => {
  host = installFakeHost({ storeFiles: { "settings.json": {} } });
  const book = bookFromPartnerRows([
    { user_id: "c-2", first_name: "Bea" },
    { user_id: "c-1", first_name: "Ann" },
  ]);
  const direct: ReconcileHookInputs = {
    accountKnown: true,
    mode: "direct",
    book: [],
    bookLoaded: false,
    bookFailed: false,
  };
  const { result, rerender } = renderHook(
    (inputs: ReconcileHookInputs) => {
      const candidate = useReconciledCandidate(inputs);
      const effective = effectiveCandidate({
        accountKnown: inputs.accountKnown,
        mode: inputs.mode,
        reconciled: candidate.reconciled,
        activeCandidate: candidate.activeCandidate,
        sessionUserId: "me",
      });
      return { candidate, effective };
    },
    { initialProps: direct },
  );
  await waitFor(() => expect(result.current.candidate.reconciled).toBe(true));
  expect(result.current.effective).toBe("me");

  // The connector sign-in turns the user into an operator whose book is still loading: no page
  // may mount for the operator's own id meanwhile.
  rerender({ ...direct, mode: "operator" });
  expect(result.current.candidate.reconciled).toBe(false);
  expect(result.current.effective).toBeNull();

  rerender({ ...direct, mode: "operator", book, bookLoaded: true });
  await waitFor(() => expect(result.current.effective).toBe("c-1"));
  expect(host.savedSettings().active_candidate).toBe("c-1");
});
