import type { MethodHandler } from "../bridge/method-context";
import { WORKER_VERSION } from "../version";

export const health: MethodHandler = (_params, ctx) => ({
  status: "ok",
  version: WORKER_VERSION,
  standin: true,
  uptime_ms: Date.now() - ctx.startedAt,
  active_applies: ctx.runs.size,
  cwd: process.cwd(),
  env: {
    bridge_mode: ctx.config.bridgeMode,
    node_env: ctx.config.nodeEnv,
    chrome_channel: ctx.config.chromeChannel,
    path_head: ctx.config.pathHead,
  },
});
