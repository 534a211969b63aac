import { render, screen, waitFor } from "@testing-library/react";
import { expect, it, vi } from "vitest";
import { ToastProvider } from "../../shell/kit";
import { useLegacyQueueNotice } from "./useLegacyQueueNotice";

function Probe({
  reconciled,
  take,
}: {
  reconciled: boolean;
  take: () => Promise<number | undefined>;
}) {
  useLegacyQueueNotice(reconciled, take);
  return null;
}

it("asks only once the candidate is settled and shows the count as an info toast", async () => {
  const take = vi.fn().mockResolvedValueOnce(4).mockResolvedValue(undefined);
  const { rerender } = render(
    <ToastProvider>
      <Probe reconciled={false} take={take} />
    </ToastProvider>,
  );
  expect(take).not.toHaveBeenCalled();
  rerender(
    <ToastProvider>
      <Probe reconciled take={take} />
    </ToastProvider>,
  );
  await waitFor(() => expect(screen.getByText("Queues are now per candidate.")).toBeTruthy());
  expect(
    screen.getByText(
      "4 queued jobs from the shared queue were cleared; queue them again from Matches.",
    ),
  ).toBeTruthy();
});
