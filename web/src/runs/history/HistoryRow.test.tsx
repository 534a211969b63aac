import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { runSummary } from "./testing/runSummary";
import { HistoryRow } from "./HistoryRow";

const noop = () => undefined;

function reasonOf(result: Record<string, unknown>): HTMLElement {
  const { container } = render(
    <HistoryRow
      run={runSummary({ result: { duration_ms: 5000, ...result } })}
      facts={undefined}
      costsVisible={false}
      expanded={false}
      canPreview={false}
      pendingResponse={null}
      respondedAgo={null}
      onTogglePreview={noop}
      onOpenFolder={noop}
      onOpenCoverLetter={noop}
      onOpenScreenshots={noop}
      onRespond={noop}
    />,
  );
  const reason = [...container.querySelectorAll(".history-meta > span")].find((span) =>
    span.textContent?.includes(String(result.reason)),
  );
  expect(reason).toBeTruthy();
  return reason as HTMLElement;
}

describe("HistoryRow's reason", () => {
  it.each([
    ["APPLIED", "application submitted and confirmed by the employer", false],
    ["DRY_RUN_OK", "form filled, not submitted (practice run)", false],
    ["SKIPPED_DUPLICATE", "applied before through this device", false],
    ["FAILED", "form incomplete", true],
    ["CAPTCHA", "captcha on the last page", true],
  ])("of a %s run is in the bad tone only when the run went wrong", (code, reason, bad) => {
    const shown = reasonOf({ result_code: code, reason });
    expect(shown.classList.contains("text-bad")).toBe(bad);
  });
});
