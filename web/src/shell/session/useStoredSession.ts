// The backend session, restored at start and then followed through every sign-in, token
// refresh and sign-out.

import { useEffect, useState } from "react";
import type { Session } from "@supabase/supabase-js";
import { backendClient, type BackendClient } from "../backendClient";
import { peekStartSession, takeStartSession } from "./startReads";

export interface StoredSession {
  /** False until the first session read has answered. */
  ready: boolean;
  session: Session | null;
}

export function useStoredSession(client: BackendClient = backendClient): StoredSession {
  // The read begun before the first render, when it has answered, is the first state.
  const [state, setState] = useState<StoredSession>(() => {
    const settled = peekStartSession(client)?.settled;
    return settled ? { ready: true, session: settled.value } : { ready: false, session: null };
  });
  useEffect(() => {
    let live = true;
    const early = takeStartSession(client);
    const read =
      early?.promise ??
      client.auth.getSession().then(({ data }) => {
        performance.mark("app:session-read");
        return data.session ?? null;
      });
    read.then(
      (session) => {
        if (!live) return;
        setState((current) =>
          current.ready && current.session === session ? current : { ready: true, session },
        );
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
