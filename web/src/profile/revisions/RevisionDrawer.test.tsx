import { fireEvent, render, renderHook, screen } from "@testing-library/react";
import { expect, it } from "vitest";
import { ToastProvider } from "../../shell/kit";
import { RevisionDrawer } from "./RevisionDrawer";
import { revisionOf } from "./testing/revisions";
import { useRevisions } from "./useRevisions";

const rev = (revisionNo: number, snapshot: Record<string, unknown>) =>
  revisionOf(revisionNo, snapshot, revisionNo === 1 ? [] : ["phone"]);

const drawer = (props: Partial<Parameters<typeof RevisionDrawer>[0]>) => (
  <ToastProvider>
    <RevisionDrawer
      open
      onClose={() => undefined}
      scope={null}
      revisions={[]}
      busy={false}
      error={null}
      sessionEmail="me@x.co"
      onRetry={() => undefined}
      onRestored={() => undefined}
      {...props}
    />
  </ToastProvider>
);

it("loads before it can say there are no edits", () => {
  const { result } = renderHook(() => useRevisions({} as never, null));
  expect(result.current.busy).toBe(true);
  render(drawer({ busy: result.current.busy }));
  expect(screen.queryByText("No edits yet")).toBeNull();
});

it("says why Restore is off while the candidate is not known yet", () => {
  render(
    drawer({ revisions: [rev(3, { phone: "3" }), rev(2, { phone: "2" }), rev(1, { phone: "1" })] }),
  );
  fireEvent.click(screen.getAllByRole("button", { name: /Edited Contact/ })[1]!);
  fireEvent.click(screen.getByRole("button", { name: "Compare with current" }));
  const restore = screen.getByRole("button", { name: "Restore" }) as HTMLButtonElement;
  expect(restore.disabled).toBe(true);
  expect(restore.title).toBe("The candidate is still loading. Try again in a moment.");
  expect(screen.getByText("was").parentElement!.textContent).toBe("was 2");
});
