// Opens an outside address in the system browser. It never fails: when the host cannot open
// it, a new browser window is the fall-back.

import { invoke } from "../host/host";

export async function openExternal(address: string): Promise<void> {
  try {
    await invoke("plugin:shell|open", { path: address });
  } catch (error) {
    console.warn("[openExternal] shell open failed; falling back to window.open", error);
    try {
      window.open(address, "_blank", "noopener,noreferrer");
    } catch {
      // Nothing more can be done from the page.
    }
  }
}
