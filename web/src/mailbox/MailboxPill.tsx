// The candidate's application inbox in the shell: its state, and a way to connect it on the
// website.

import { Mail } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { backendClient, type BackendClient } from "../shell/backendClient";
import { Button, Pill } from "../shell/kit";
import { onFocusOrOnline } from "../shell/onFocusOrOnline";
import { EMPTY_MAILBOX, readMailbox, type MailboxStatus } from "./mailbox";

/** The inbox of a candidate, read again whenever the window gains focus. */
export function useMailbox(candidate: string | null, client: BackendClient = backendClient) {
  const [state, setState] = useState<{ mailbox: MailboxStatus; loaded: boolean }>({
    mailbox: EMPTY_MAILBOX,
    loaded: candidate === null,
  });
  const ticket = useRef(0);
  useEffect(() => {
    const mine = ++ticket.current;
    if (candidate === null) {
      setState({ mailbox: EMPTY_MAILBOX, loaded: true });
      return;
    }
    setState({ mailbox: EMPTY_MAILBOX, loaded: false });
    const read = () => {
      const now = ++ticket.current;
      void readMailbox(client, candidate).then((mailbox) => {
        if (now === ticket.current) setState({ mailbox, loaded: true });
      });
    };
    read();
    const stop = onFocusOrOnline(read);
    return () => {
      stop();
      if (mine === ticket.current) ticket.current += 1;
    };
  }, [candidate, client]);
  return state;
}

const VIEW: Record<
  string,
  { tone: "success" | "warn" | "idle"; label: (m: MailboxStatus) => string; action: string | null }
> = {
  active: {
    tone: "success",
    label: (m) => (m.email ? `Inbox: ${m.email}` : "Inbox: connected"),
    action: null,
  },
  expired: { tone: "warn", label: () => "Inbox expired", action: "Reconnect" },
  pending: { tone: "idle", label: () => "Inbox: finishing sign-in", action: "Connect" },
  none: { tone: "idle", label: () => "Inbox not connected", action: "Connect" },
};

const AUDIENCE = {
  operator: "The worker reads verification codes from the candidate's application inbox.",
  candidate:
    "Pelbrook reads verification codes from your application inbox. Workday and Oracle postings show on Matches while it is connected.",
};

export function MailboxPill({
  mailbox,
  loaded,
  onConnect,
  audience = "operator",
}: {
  mailbox: MailboxStatus;
  loaded: boolean;
  onConnect: () => void;
  audience?: "operator" | "candidate";
}) {
  if (!loaded) return null;
  const view = VIEW[mailbox.status] ?? VIEW.none!;
  const label = view.label(mailbox);
  return (
    <span className="row-1">
      <Pill
        tone={view.tone}
        size="md"
        className="mailbox-pill"
        data-status={mailbox.status}
        icon={<Mail size={12} aria-hidden="true" />}
        title={`${label}. ${AUDIENCE[audience]}`}
      >
        {label}
      </Pill>
      {view.action && (
        <Button size="sm" onClick={onConnect}>
          {view.action}
        </Button>
      )}
    </span>
  );
}
