// Whether a candidate is in the iCIMS canary: false until known, read again per candidate.

import { useEffect, useState } from "react";
import { runtimeConfig } from "../shell/runtimeConfig";

export function useIcimsCanary(candidate: string | null): boolean {
  const [state, setState] = useState<{ candidate: string | null; on: boolean }>({
    candidate: null,
    on: false,
  });
  useEffect(() => {
    if (!candidate) return;
    let live = true;
    runtimeConfig.icimsCanaryEnabled(candidate).then(
      (on) => live && setState({ candidate, on }),
      () => live && setState({ candidate, on: false }),
    );
    return () => {
      live = false;
    };
  }, [candidate]);
  return state.candidate === candidate && state.on;
}
