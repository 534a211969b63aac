// Password sign-in and local sign-out on a partner connector's own backend client, shared by
// the built-in connector and the staffing platforms. Passwords go straight to the client
// library: they are never logged or stored by the page.

import { useEffect, useState } from "react";
import type { Session } from "@supabase/supabase-js";
import type { BackendClient } from "../shell/backendClient";
import { formatBackendError } from "../shell/formatBackendError";
import { isNetworkFailure, unreachableText } from "../shell/networkFailure";

export const NO_SESSION_RETURNED = "no session returned";

export async function connectorSignIn(
  client: BackendClient,
  email: string,
  password: string,
): Promise<Session> {
  const { data, error } = await client.auth.signInWithPassword({ email, password });
  if (error) throw error;
  if (!data.session) throw new Error(NO_SESSION_RETURNED);
  return data.session;
}

/** Ends this client's session on this device only; a refusal is passed on, never swallowed. */
export async function connectorSignOut(client: BackendClient): Promise<void> {
  const { error } = await client.auth.signOut({ scope: "local" });
  if (error) throw error;
}

export interface ConnectorSessionState {
  /** The first read of the stored session has finished. */
  known: boolean;
  session: Session | null;
}

const UNKNOWN: ConnectorSessionState = { known: false, session: null };

/**
 * The session a connector client holds, followed through its auth-state changes. A failed read
 * counts as no session. With no client (a connector that is not configured) nobody is signed in.
 */
export function useConnectorSession(client: BackendClient | null): ConnectorSessionState {
  const [state, setState] = useState<{
    client: BackendClient | null;
    value: ConnectorSessionState;
  }>({ client, value: client ? UNKNOWN : { known: true, session: null } });

  useEffect(() => {
    if (!client) {
      setState({ client, value: { known: true, session: null } });
      return;
    }
    let live = true;
    setState({ client, value: UNKNOWN });
    const { data } = client.auth.onAuthStateChange((_event, session) => {
      if (live) setState({ client, value: { known: true, session } });
    });
    client.auth
      .getSession()
      .then(({ data: read }) => read.session)
      .catch(() => null)
      .then((session) => {
        if (live) setState({ client, value: { known: true, session } });
      });
    return () => {
      live = false;
      data.subscription.unsubscribe();
    };
  }, [client]);

  if (state.client !== client) return client ? UNKNOWN : { known: true, session: null };
  return state.value;
}

/** The signed-in user's e-mail, when the session has one. */
export function sessionEmail(session: Session | null): string | null {
  const email = session?.user?.email;
  return typeof email === "string" && email !== "" ? email : null;
}

/** A connector failure as shown: an unreachable platform is said so in words. */
export function connectorFailureText(failure: unknown, platform: string): string {
  return isNetworkFailure(failure) ? unreachableText(platform) : formatBackendError(failure);
}
