// The one module that talks to the desktop host. Calls go through the host's own channel
// (hostChannel.ts); where it is absent, through a script message handler "pelbrook" that answers
// {cmd, payload} with a promise (the in-memory fake host offers that one). The host pushes events
// by calling window.__pelbrookDispatch(event, payload).
import { callThroughChannel, type PageChannel } from "./hostChannel";

export type HostEventHandler<T = unknown> = (payload: T) => void;

interface HostMessageHandler {
  postMessage(message: { cmd: string; payload: unknown }): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { pelbrook?: HostMessageHandler } };
    __pelbrookDispatch?: (event: string, payload: unknown) => void;
    __pelbrookChannel?: PageChannel;
  }
}

export const HOST_UNAVAILABLE = "desktop host unavailable";

/** Text of a failure as the host reports it: commands fail with plain text, never codes. */
export function hostErrorText(failure: unknown): string {
  if (typeof failure === "string") return failure;
  if (failure instanceof Error) return failure.message;
  return String(failure);
}

/**
 * Calls a host command. Resolves with the reply value; rejects with the host's error text as a
 * plain string (never an Error object), so callers can match the host's fixed wording.
 */
export async function invoke<T = unknown>(cmd: string, payload: unknown = {}): Promise<T> {
  const channel = window.__pelbrookChannel;
  if (channel) return callThroughChannel<T>(channel, cmd, payload);
  const handler = window.webkit?.messageHandlers?.pelbrook;
  if (!handler) throw HOST_UNAVAILABLE;
  try {
    return (await handler.postMessage({ cmd, payload })) as T;
  } catch (failure) {
    throw hostErrorText(failure);
  }
}

const listeners = new Map<string, Set<HostEventHandler>>();

function dispatch(event: string, payload: unknown): void {
  const handlers = listeners.get(event);
  if (!handlers) return;
  // A copy, so a handler that unlistens (itself or another) does not disturb this round.
  for (const handler of [...handlers]) {
    try {
      handler(payload);
    } catch (error) {
      console.error(`[host] listener for ${event} failed`, error);
    }
  }
}

/** Subscribes to a host event; the returned function ends the subscription. */
export function listen<T = unknown>(event: string, handler: HostEventHandler<T>): () => void {
  let handlers = listeners.get(event);
  if (!handlers) {
    handlers = new Set();
    listeners.set(event, handlers);
  }
  const entry = handler as HostEventHandler;
  handlers.add(entry);
  return () => {
    const current = listeners.get(event);
    if (!current) return;
    current.delete(entry);
    if (current.size === 0) listeners.delete(event);
  };
}

/** Address under which the host serves a local file to the page. */
export function assetUrl(absolutePath: string): string {
  return `asset://localhost/${encodeURIComponent(absolutePath)}`;
}

/**
 * The bytes of a large local file, read whole by the host under asset://'s own rules, or null
 * for a file that asset:// serves better (a small one, or one too large to hold). Rejects with
 * the host's text ("forbidden", "not found", ...).
 */
export async function readLargeAsset(absolutePath: string): Promise<Uint8Array | null> {
  const bytes = await invoke<Uint8Array | number[] | null>("read_large_asset", {
    path: absolutePath,
  });
  // Without the host's channel a byte value arrives as the array of numbers it stands for.
  if (bytes === null || bytes instanceof Uint8Array) return bytes;
  return Uint8Array.from(bytes);
}

if (typeof window !== "undefined") window.__pelbrookDispatch = dispatch;
