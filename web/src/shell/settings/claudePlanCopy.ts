// What the Preferences page says about the user's own Claude plan, from the worker's answer.

import type { ClaudePlanStatus } from "../../engine/bridgeTypes";
import { buildSettings } from "../buildSettings";

export interface ClaudePlanCopy {
  ready: boolean;
  line: string;
  help: string | null;
}

const trimmed = (value: unknown): string => (typeof value === "string" ? value.trim() : "");

export function claudePlanHelp(installPage: string = buildSettings.claudeCodeInstallUrl): string {
  return `Install Claude Code from ${installPage}, then run claude auth login in Terminal (PowerShell on Windows) and sign in with your own Claude account.`;
}

export function claudePlanCopy(status: Partial<ClaudePlanStatus>, help = claudePlanHelp()) {
  if (status.installed === true && status.signed_in === true) {
    const email = trimmed(status.email);
    const plan = trimmed(status.plan);
    const line = `Claude Code is signed in${email ? ` as ${email}` : ""}${plan ? ` (${plan} plan)` : ""}.`;
    return { ready: true, line, help: null } satisfies ClaudePlanCopy;
  }
  const reason = trimmed(status.reason);
  const line =
    reason ||
    (status.installed === true
      ? "Claude Code is not signed in."
      : "Claude Code is not installed on this computer.");
  return { ready: false, line, help } satisfies ClaudePlanCopy;
}
