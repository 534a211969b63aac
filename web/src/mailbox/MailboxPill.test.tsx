import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { EMPTY_MAILBOX, mailboxConnectUrl, type MailboxStatus } from "./mailbox";
import { MailboxPill } from "./MailboxPill";

const mailbox = (status: MailboxStatus["status"], email: string | null = null): MailboxStatus => ({
  ...EMPTY_MAILBOX,
  status,
  email,
});

describe("the inbox pill", () => {
  it.each([
    [mailbox("active", "jl@inbox.test"), "Inbox: jl@inbox.test", null, "pill-success"],
    [mailbox("active"), "Inbox: connected", null, "pill-success"],
    [mailbox("expired"), "Inbox expired", "Reconnect", "pill-warn"],
    [mailbox("pending"), "Inbox: finishing sign-in", "Connect", "pill-idle"],
    [mailbox("revoked"), "Inbox not connected", "Connect", "pill-idle"],
  ])("%#: %s", (value, label, action, tone) => {
    const onConnect = vi.fn();
    const { container } = render(
      <MailboxPill mailbox={value} loaded onConnect={onConnect} audience="candidate" />,
    );
    const pill = container.querySelector(".mailbox-pill")!;
    expect(pill.textContent).toBe(label);
    expect(pill.classList.contains(tone)).toBe(true);
    expect(pill.getAttribute("data-status")).toBe(value.status);
    expect(pill.getAttribute("title")).toMatch(
      /^.+\. Pelbrook reads verification codes from your application inbox\./,
    );
    if (action) {
      fireEvent.click(screen.getByRole("button", { name: action }));
      expect(onConnect).toHaveBeenCalledOnce();
    } else expect(screen.queryByRole("button")).toBeNull();
  });

  it("shows nothing until loaded, and connects on the website's page of the candidate", () => {
    const { container } = render(
      <MailboxPill mailbox={mailbox("none")} loaded={false} onConnect={() => {}} />,
    );
    expect(container.textContent).toBe("");
    expect(mailboxConnectUrl("c-1")).toMatch(/\/connect\/mailbox\/c-1$/);
  });
});
