import type { MethodHandler } from "../bridge/method-context";

/** Answers with its params unchanged: a round trip for the host's bridge benchmark. */
export const echo: MethodHandler = (params) => params;
