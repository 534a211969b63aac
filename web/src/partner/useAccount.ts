// Reads what kind of account the signed-in user has: whether a candidate profile exists and
// whether they belong to a partner. A failed read leaves hasProfile undetermined (null), which
// the shell shows as "Couldn't load your account", and is retried on focus and when the
// network returns.

import { useCallback, useEffect, useRef, useState } from "react";
import { backendClient, type BackendClient } from "../shell/backendClient";
import { procedures, tables } from "../shell/hostedBackend";
import { onFocusOrOnline } from "../shell/onFocusOrOnline";
import { accountMode, membershipFromRow, type PartnerMembership } from "./accountMode";

export interface AccountState {
  userId: string | null;
  membership: PartnerMembership | null;
  hasProfile: boolean | null;
  loaded: boolean;
  retry(): void;
}

interface AccountRead {
  membership: PartnerMembership | null;
  hasProfile: boolean | null;
  failed: boolean;
}

const messageOf = (error: unknown) => (error as { message?: unknown })?.message ?? error;

export async function readAccount(client: BackendClient, userId: string): Promise<AccountRead> {
  try {
    const [profile, membership] = await Promise.all([
      client
        .from(tables.candidateProfiles)
        .select("operating_mode, partner_company_id")
        .eq("user_id", userId)
        .limit(1)
        .maybeSingle(),
      client.rpc(procedures.myPartnerMembership),
    ]);
    if (profile.error) console.warn("[useAccount] profile read failed:", messageOf(profile.error));
    if (membership.error) {
      console.warn("[useAccount] membership read failed:", messageOf(membership.error));
    }
    const failed = Boolean(profile.error || membership.error);
    return {
      membership: membership.error ? null : membershipFromRow(membership.data),
      hasProfile: failed ? null : profile.data !== null,
      failed,
    };
  } catch (error) {
    console.warn("[useAccount] account read failed:", error);
    return { membership: null, hasProfile: null, failed: true };
  }
}

const emptyRead = (userId: string | null, loaded: boolean) => ({
  userId,
  membership: null,
  hasProfile: null,
  loaded,
});

export function useAccount(
  userId: string | null,
  client: BackendClient = backendClient,
): AccountState {
  const [state, setState] = useState<Omit<AccountState, "retry">>(() =>
    emptyRead(userId, userId === null),
  );
  const [attempt, setAttempt] = useState(0);
  const lastFailed = useRef(false);

  // A new user starts from an empty, unloaded state.
  if (state.userId !== userId) setState(emptyRead(userId, userId === null));

  useEffect(() => {
    if (userId === null) {
      lastFailed.current = false;
      return;
    }
    let current = true;
    void readAccount(client, userId).then((read) => {
      if (!current) return;
      lastFailed.current = read.failed;
      setState({ userId, membership: read.membership, hasProfile: read.hasProfile, loaded: true });
    });
    return () => {
      current = false;
    };
  }, [client, userId, attempt]);

  const retry = useCallback(() => {
    if (lastFailed.current) setAttempt((n) => n + 1);
  }, []);

  useEffect(() => onFocusOrOnline(retry), [retry]);

  return { ...state, retry };
}

export interface AccountModeState extends AccountState {
  mode: "operator" | "direct";
}

export function useAccountMode(
  userId: string | null,
  connectorSignedIn: boolean,
  client: BackendClient = backendClient,
): AccountModeState {
  const account = useAccount(userId, client);
  return { ...account, mode: accountMode(account.membership, connectorSignedIn) };
}
