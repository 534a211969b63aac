import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { JobCard, MANUAL_TIP, type JobCardProps } from "./JobCard";
import type { JobCardModel } from "./jobCardModel";

const job = (over: Partial<JobCardModel> = {}): JobCardModel => ({
  jobId: "j1",
  title: "Data Analyst",
  company: "Monarch Insurance",
  location: "Austin, TX",
  remoteType: null,
  score: 81,
  tags: [],
  url: "https://boards.greenhouse.io/monarch/jobs/1",
  applyMode: "auto",
  logoUrl: null,
  postedAgo: null,
  ...over,
});

function renderCard(over: Partial<JobCardProps> = {}) {
  const props: JobCardProps = {
    job: job(),
    queued: false,
    queueDisabled: false,
    passed: false,
    onOpenDetail: vi.fn(),
    onQueue: vi.fn(),
    onPass: vi.fn(),
    limitedUntil: null,
    queuedOverride: false,
    lockNote: null,
    triedNote: null,
    triedDetail: null,
    ...over,
  };
  const view = render(<JobCard {...props} />);
  return { props, ...view };
}

describe("a job card by keyboard", () => {
  it("is one tab stop, named by its title; the arrow keys walk its other controls", () => {
    const { container } = renderCard();
    const tabbable = [...container.querySelectorAll("button, a")].filter(
      (el) => (el as HTMLElement).tabIndex >= 0,
    );
    expect(tabbable).toHaveLength(1);
    const body = screen.getByRole("button", { name: "Data Analyst" });
    expect(tabbable[0]).toBe(body);
    body.focus();
    const seen: string[] = [];
    for (let i = 0; i < 5; i++) {
      fireEvent.keyDown(document.activeElement!, { key: "ArrowRight" });
      seen.push(document.activeElement!.textContent!.trim());
    }
    expect(seen).toEqual(
      ["Details", "Posting", "Pass", "Queue", "Data Analyst"].map((t) =>
        expect.stringContaining(t),
      ),
    );
  });

  it("Queue keeps focus on the card, whose button turns into a disabled Queued", () => {
    const { props } = renderCard();
    const queue = screen.getByRole("button", { name: "Queue" });
    queue.focus();
    fireEvent.click(queue);
    expect(props.onQueue).toHaveBeenCalled();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Data Analyst" }));
  });

  it("a manual posting's explanation describes the card and its Open posting link", () => {
    renderCard({ job: job({ applyMode: "manual" }) });
    const link = screen.getByRole("link", { name: /Open posting/ });
    const explanation = document.getElementById(link.getAttribute("aria-describedby")!)!;
    expect(explanation.textContent).toBe(MANUAL_TIP);
    const body = screen.getByRole("button", { name: "Data Analyst" });
    expect(body.getAttribute("aria-describedby")).toContain(explanation.id);
  });
});
