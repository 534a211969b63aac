// The sign-out buttons' state. Signing out may wait for running lanes to end and be recorded,
// so the buttons say it is under way and ignore a second press; nothing else is held up.

import { useCallback, useRef, useState } from "react";
import { signOut as endSession } from "./accountEnd";

export interface SignOutState {
  signingOut: boolean;
  signOut(): void;
}

export function useSignOut(end: () => Promise<void> = endSession): SignOutState {
  const [signingOut, setSigningOut] = useState(false);
  const running = useRef(false);
  const signOut = useCallback(() => {
    if (running.current) return;
    running.current = true;
    setSigningOut(true);
    void end()
      .catch((error) => console.warn("[session] sign-out failed", error))
      .finally(() => {
        // The session usually ends with it and this frame goes; when it does not, the
        // buttons work again.
        running.current = false;
        setSigningOut(false);
      });
  }, [end]);
  return { signingOut, signOut };
}
