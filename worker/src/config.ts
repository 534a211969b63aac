// Settings read once from the environment at start-up.

export interface WorkerConfig {
  /** Pause between the steps of an application run, in milliseconds. */
  stepDelayMs: number;
  /** When set, "claude_plan_status" reports Claude Code signed in with this e-mail. */
  claudeEmail: string | null;
  /** What the host handed us; reported by "health" so launch modes can be checked. */
  bridgeMode: string | null;
  nodeEnv: string | null;
  chromeChannel: string | null;
  pathHead: string | null;
}

export const DEFAULT_STEP_DELAY_MS = 250;

export function readConfig(env: NodeJS.ProcessEnv): WorkerConfig {
  return {
    stepDelayMs: parseDelay(env.PELBROOK_STANDIN_DELAY_MS),
    claudeEmail: nonBlank(env.PELBROOK_STANDIN_CLAUDE_EMAIL),
    bridgeMode: env.BRIDGE_MODE ?? null,
    nodeEnv: env.NODE_ENV ?? null,
    chromeChannel: env.CHROME_CHANNEL ?? null,
    pathHead: nonBlank(env.PATH?.split(":")[0]),
  };
}

function parseDelay(text: string | undefined): number {
  if (text === undefined || text.trim() === "") return DEFAULT_STEP_DELAY_MS;
  const value = Number(text);
  return Number.isFinite(value) && value >= 0 ? Math.floor(value) : DEFAULT_STEP_DELAY_MS;
}

function nonBlank(text: string | undefined): string | null {
  const trimmed = text?.trim();
  return trimmed ? trimmed : null;
}
