// The backend session, restored at start and then followed through every sign-in, token
// refresh and sign-out.

import { useEffect, useState } from "react";
import type { Session } from "@supabase/supabase-js";
import { backendClient, type BackendClient } from "../backendClient";

export interface StoredSession {
  /** False until the first session read has answered. */
  ready: boolean;
  session: Session | null;
}

export function useStoredSession(client: BackendClient = backendClient): StoredSession {
  const [state, setState] = useState<StoredSession>({ ready: false, session: null });
  useEffect(() => {
    let live = true;
    client.auth.getSession().then(
      ({ data }) => {
        performance.mark("app:session-read");
        if (live) setState({ ready: true, session: data.session ?? null });
      },
      (error) => {
        // A read that fails outright leaves the user signed out rather than on a blank window.
        console.warn("[session] session read failed", error);
        if (live) setState({ ready: true, session: null });
      },
    );
    const { data } = client.auth.onAuthStateChange((_event, session) => {
      if (live) setState((current) => ({ ...current, session: session ?? null }));
    });
    return () => {
      live = false;
      data.subscription.unsubscribe();
    };
  }, [client]);
  return state;
}
