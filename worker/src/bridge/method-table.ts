import { apply } from "../methods/apply";
import { cancel } from "../methods/cancel";
import { claudePlanStatus } from "../methods/claude-plan-status";
import { echo } from "../methods/echo";
import { echoEvents } from "../methods/echo-events";
import { flood } from "../methods/flood";
import { health } from "../methods/health";
import type { MethodHandler } from "./method-context";

interface MethodEntry {
  handler: MethodHandler;
  /** Benchmark methods are not logged per request, so the log does not skew the figures. */
  quiet?: boolean;
}

const METHODS: Readonly<Record<string, MethodEntry>> = {
  health: { handler: health },
  claude_plan_status: { handler: claudePlanStatus },
  cancel: { handler: cancel },
  apply: { handler: apply },
  echo: { handler: echo, quiet: true },
  echo_events: { handler: echoEvents, quiet: true },
  flood: { handler: flood, quiet: true },
};

export function findMethod(name: string): MethodEntry | null {
  return Object.hasOwn(METHODS, name) ? METHODS[name]! : null;
}
