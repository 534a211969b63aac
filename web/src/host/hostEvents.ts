// Subscriptions to the framework's events (such as "deep-link://new-url"): the host is told
// about the subscription, and the page's own listener is in place before it answers, so no
// event of the meantime is lost.

import { invoke, listen, type HostEventHandler } from "./host";

/** Resolves to the function that ends the subscription; rejects when the host refuses it. */
export async function subscribeHostEvent<T>(
  event: string,
  handler: HostEventHandler<T>,
): Promise<() => void> {
  const stopListening = listen<T>(event, handler);
  let eventId: unknown;
  try {
    eventId = await invoke("plugin:event|listen", { event });
  } catch (failure) {
    stopListening();
    throw failure;
  }
  return () => {
    stopListening();
    invoke("plugin:event|unlisten", { event, eventId }).catch(() => undefined);
  };
}
