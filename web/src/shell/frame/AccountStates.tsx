// What the main area shows while no candidate is effective, and the screen for an account
// with nothing set up.

import { UserX } from "lucide-react";
import { Button, Empty, Skeleton } from "../kit";

export type WaitingState = "account-failed" | "book-failed" | "loading";

export function waitingState(
  accountLoaded: boolean,
  accountKnown: boolean,
  operatorBookFailed: boolean,
): WaitingState {
  if (accountLoaded && !accountKnown) return "account-failed";
  if (operatorBookFailed) return "book-failed";
  return "loading";
}

export interface WaitingViewProps {
  state: WaitingState;
  operator: boolean;
  onRetryAccount(): void;
  onRetryBook(): void;
}

export function WaitingView({ state, operator, onRetryAccount, onRetryBook }: WaitingViewProps) {
  if (state === "account-failed") {
    return (
      <Empty
        title="Couldn't load your account"
        body="Your saved candidate selection is unchanged. Try again to load your account permissions."
        action={<Button onClick={onRetryAccount}>Try again</Button>}
      />
    );
  }
  if (state === "book-failed") {
    return (
      <Empty
        title="Couldn't load your candidates"
        body="Your saved candidate selection is unchanged. Try again to load your assigned candidates."
        action={<Button onClick={onRetryBook}>Try again</Button>}
      />
    );
  }
  return (
    <div className="stack-4" aria-busy="true">
      {operator && <p className="text-muted">Loading your candidates</p>}
      <Skeleton width={200} height={28} />
      <Skeleton width="100%" height={230} rounded="md" />
    </div>
  );
}

export function OrphanScreen({
  onSignOut,
  signingOut = false,
}: {
  onSignOut(): void;
  signingOut?: boolean;
}) {
  return (
    <Empty
      icon={<UserX size={22} aria-hidden="true" />}
      title="Nothing is set up for this account"
      body="This account is not a recruiter at any partner and has no candidate profile. Sign in with your candidate account, or ask your partner admin to add you."
      action={
        <Button variant="primary" loading={signingOut} onClick={onSignOut}>
          {signingOut ? "Signing out…" : "Sign out"}
        </Button>
      }
    />
  );
}
