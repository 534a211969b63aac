// Authenticated JSON requests to the cloud server, with a time limit and fixed texts for the
// ways they fail, so that callers can show them as they are.
import { isNetworkFailure } from "../../shell/networkFailure";
import { cloudOrigin } from "./cloudOrigin";

export const CLOUD_TIMEOUT =
  "The cloud worker did not respond in time. Saved work stays on this device.";
export const CLOUD_UNAVAILABLE = "Cloud connection unavailable. Saved work stays on this device.";
export const CLOUD_UNREADABLE =
  "The cloud worker returned an unreadable response. Saved work stays on this device.";

export const CLOUD_REQUEST_TIMEOUT_MS = 15_000;

function isAbort(failure: unknown): boolean {
  const name = (failure as { name?: unknown } | null)?.name;
  return name === "AbortError" || name === "TimeoutError";
}

/** The thrown value of a failed fetch, as the message a user is shown. */
export function cloudFetchFailure(failure: unknown): unknown {
  if (isAbort(failure)) return new Error(CLOUD_TIMEOUT);
  if (isNetworkFailure(failure)) return new Error(CLOUD_UNAVAILABLE);
  return failure;
}

export async function cloudRequest<T = unknown>(
  endpoint: string,
  token: string,
  path: string,
  body?: unknown,
): Promise<T> {
  const url = `${cloudOrigin(endpoint)}${path}`;
  const init: RequestInit = {
    method: body === undefined ? "GET" : "POST",
    headers:
      body === undefined
        ? { Authorization: `Bearer ${token}` }
        : { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(CLOUD_REQUEST_TIMEOUT_MS),
  };
  let response: Response;
  let text: string;
  try {
    response = await fetch(url, init);
    text = await response.text();
  } catch (failure) {
    throw cloudFetchFailure(failure);
  }
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    throw new Error(CLOUD_UNREADABLE);
  }
  if (response.status < 200 || response.status > 299) {
    const error = (value as { error?: unknown } | null)?.error;
    throw new Error(
      typeof error === "string" && error ? error : `Cloud request failed (${response.status})`,
    );
  }
  return value as T;
}
