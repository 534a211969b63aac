// The running program's version, as the host reports it.

import { invoke } from "../host/host";

export const UNKNOWN_APP_VERSION = "0.0.0";

export function readAppVersion(): Promise<string> {
  return invoke<string>("plugin:app|version");
}
