// Which cloud server the page may talk to: an https origin, or plain http only to this machine.
import { buildSettings } from "../../shell/buildSettings";

export const ORIGIN_ONLY = "Enter the cloud server’s HTTPS origin.";
export const HTTPS_REQUIRED = "Cloud connections require HTTPS.";

const LOCAL_HOSTS = new Set(["localhost", "127.0.0.1"]);

/** The origin of an endpoint text, or a thrown message when it is not an acceptable server. */
export function cloudOrigin(endpoint: string): string {
  const url = new URL(endpoint.trim());
  if (url.username || url.password || url.search || url.hash || url.pathname !== "/") {
    throw new Error(ORIGIN_ONLY);
  }
  const local = url.protocol === "http:" && LOCAL_HOSTS.has(url.hostname);
  if (url.protocol !== "https:" && !local) throw new Error(HTTPS_REQUIRED);
  return url.origin;
}

/** The built-in server, used when the Preferences leave `cloud_endpoint` empty. */
export const defaultCloudEndpoint = (): string => buildSettings.cloudOrigin;

/** The endpoint the Preferences choose: their `cloud_endpoint`, else the built-in server. */
export function preferredCloudEndpoint(configured: unknown): string {
  return typeof configured === "string" && configured.trim()
    ? configured.trim()
    : defaultCloudEndpoint();
}
