// Accepts sign-in callback links: those that started the program, one after another, and then
// those that arrive while it runs, each as it comes.

import { useEffect, useRef } from "react";
import { backendClient, type BackendClient } from "../backendClient";
import { invoke } from "../../host/host";
import { subscribeHostEvent } from "../../host/hostEvents";
import { createCallbackLinkHandler } from "./authCallbackLink";

export const DEEP_LINK_EVENT = "deep-link://new-url";

/** Token hashes handled in this run of the page, across sign-ins and sign-outs. */
const usedTokenHashes = new Set<string>();

export function useCallbackLinks(
  onRefused: () => void,
  client: BackendClient = backendClient,
  used: Set<string> = usedTokenHashes,
): void {
  const latestOnRefused = useRef(onRefused);
  latestOnRefused.current = onRefused;

  useEffect(() => {
    let mounted = true;
    let unsubscribe: (() => void) | null = null;
    const handle = createCallbackLinkHandler({
      verify: (link) => client.auth.verifyOtp(link),
      onRefused: () => latestOnRefused.current(),
      used,
    });
    const handleQuietly = (text: unknown) =>
      handle(text).catch((error) => console.warn("[session] sign-in link failed", error));

    void (async () => {
      try {
        const startLinks = await invoke<unknown>("plugin:deep-link|get_current");
        if (Array.isArray(startLinks)) {
          for (const text of startLinks) await handleQuietly(text);
        }
      } catch {
        // No links at start, as far as the page can tell.
      }
      try {
        const stop = await subscribeHostEvent<unknown>(DEEP_LINK_EVENT, (links) => {
          if (Array.isArray(links)) for (const text of links) void handleQuietly(text);
        });
        if (mounted) unsubscribe = stop;
        else stop();
      } catch {
        // Links that arrive while the program runs are then not handled.
      }
    })();

    return () => {
      mounted = false;
      unsubscribe?.();
    };
  }, [client, used]);
}
