import { paramsRecord, type MethodHandler } from "../bridge/method-context";

export const MAX_FLOOD_EVENTS = 10_000_000;
// Yield to the event loop now and then, so the process stays responsive.
const BATCH = 10_000;

/**
 * A worker gone wild, for tests of the host under load: sends `count` small "flood" events
 * (data {seq}) as fast as its standard output takes them, then answers {count}. Writes to a
 * pipe block while the host is not reading, so a host that waits for its page holds this
 * method, not its own memory, back.
 */
export const flood: MethodHandler = async (params, ctx) => {
  const count = paramsRecord("flood", params).count;
  if (typeof count !== "number" || !Number.isInteger(count) || count < 0 || count > MAX_FLOOD_EVENTS) {
    throw new Error(`flood: count must be an integer from 0 to ${MAX_FLOOD_EVENTS}`);
  }
  for (let seq = 0; seq < count; seq++) {
    if (seq > 0 && seq % BATCH === 0) await new Promise((resolve) => setImmediate(resolve));
    ctx.emit(ctx.requestId, "flood", { seq });
  }
  return { count };
};
