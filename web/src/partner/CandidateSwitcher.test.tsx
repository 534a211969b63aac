import { fireEvent, render, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { bookFromPartnerRows } from "./book";
import { CandidateSwitcher, type CandidateSwitcherProps } from "./CandidateSwitcher";

const rows = [
  { user_id: "u1", first_name: "Elena", last_name: "Garcia", email: "elena.garcia@example.org" },
  {
    user_id: "u2",
    first_name: "Hannah",
    last_name: "Schmidt",
    email: "hannah@example.org",
    is_draft: true,
  },
  { user_id: "u3", first_name: "Marcus", last_name: "Webb", email: null },
  { user_id: "u4", first_name: "Tom", last_name: "Okafor", email: "tom@example.org" },
];

function renderSwitcher(change: Partial<CandidateSwitcherProps> = {}) {
  const props: CandidateSwitcherProps = {
    entries: bookFromPartnerRows(rows),
    activeUserId: "u1",
    onSwitch: vi.fn(),
    busy: false,
    loadFailed: false,
    footerHref: "https://site.example/portal/candidates",
    onOpenFooter: vi.fn(),
    ...change,
  };
  render(<CandidateSwitcher {...props} />);
  return props;
}

const trigger = () => document.querySelector(".switcher-trigger") as HTMLButtonElement;
const names = () =>
  screen
    .queryAllByRole("button")
    .filter((item) => item.closest('[role="dialog"]'))
    .map((item) => item.querySelector(".switcher-entry .truncate")?.textContent)
    .filter(Boolean);

describe("the candidate switcher", () => {
  it("shows the active candidate and lists the book with drafts marked", () => {
    renderSwitcher();
    expect(trigger().textContent).toContain("Elena Garcia");
    expect(trigger().textContent).toContain("EG");
    fireEvent.click(trigger());
    expect(names()).toEqual(["Elena Garcia", "Hannah Schmidt", "Marcus Webb", "Tom Okafor"]);
    expect(screen.getByText("Draft")).toBeTruthy();
    expect(document.activeElement?.id).toBe("switcher-search");
  });

  it("searches from four entries on, ignoring case, and clears the query when it closes", () => {
    renderSwitcher();
    fireEvent.click(trigger());
    fireEvent.change(screen.getByPlaceholderText("Search candidates"), {
      target: { value: "HANNAH@" },
    });
    expect(names()).toEqual(["Hannah Schmidt"]);
    fireEvent.change(screen.getByPlaceholderText("Search candidates"), {
      target: { value: "zed" },
    });
    expect(screen.getByText("No candidate matches that.")).toBeTruthy();
    fireEvent.click(trigger());
    fireEvent.click(trigger());
    expect(names()).toHaveLength(4);
  });

  it("has no search field with three entries", () => {
    renderSwitcher({ entries: bookFromPartnerRows(rows.slice(0, 3)) });
    fireEvent.click(trigger());
    expect(screen.queryByPlaceholderText("Search candidates")).toBeNull();
  });

  it("switches to another entry; choosing the active one only closes the menu", () => {
    const props = renderSwitcher();
    fireEvent.click(trigger());
    fireEvent.click(
      within(screen.getByRole("dialog")).getByRole("button", { name: /Elena Garcia/ }),
    );
    expect(props.onSwitch).not.toHaveBeenCalled();
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(trigger());
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: /Tom Okafor/ }));
    expect(props.onSwitch).toHaveBeenCalledWith("u4");
  });

  it("opens the portal from its footer", () => {
    const props = renderSwitcher();
    fireEvent.click(trigger());
    const footer = within(screen.getByRole("dialog")).getByRole("button", {
      name: "Manage candidates in the portal",
    });
    expect(footer.title).toBe(props.footerHref);
    fireEvent.click(footer);
    expect(props.onOpenFooter).toHaveBeenCalled();
  });

  it.each([
    [false, "No candidates assigned yet.", "Your admin assigns them in the portal."],
    [true, "Could not load your candidates.", "Retrying..."],
  ])("an empty book (failed %s) says so", (loadFailed, title, sub) => {
    renderSwitcher({ entries: [], activeUserId: null, loadFailed });
    expect(trigger().textContent).toContain("No candidate");
    fireEvent.click(trigger());
    expect(screen.getByText(title)).toBeTruthy();
    expect(screen.getByText(sub)).toBeTruthy();
  });

  it("is disabled while the book loads", () => {
    renderSwitcher({ busy: true });
    expect(trigger().disabled).toBe(true);
  });
});
