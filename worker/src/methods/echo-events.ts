import { paramsRecord, type MethodHandler } from "../bridge/method-context";

export const MAX_ECHO_EVENTS = 1_000_000;
const MAX_PAYLOAD_BYTES = 1_048_576;
// Yield to the event loop now and then, so other requests are not starved by a burst.
const BATCH = 1_000;

/**
 * Sends `count` "echo_event" events (data {seq, payload}) tagged with the request's id,
 * then answers {count}. `payload_bytes` pads each event for throughput measurements.
 */
export const echoEvents: MethodHandler = async (params, ctx) => {
  const p = paramsRecord("echo_events", params);
  const count = p.count;
  if (typeof count !== "number" || !Number.isInteger(count) || count < 0 || count > MAX_ECHO_EVENTS) {
    throw new Error(`echo_events: count must be an integer from 0 to ${MAX_ECHO_EVENTS}`);
  }
  const bytes = p.payload_bytes ?? 0;
  if (typeof bytes !== "number" || !Number.isInteger(bytes) || bytes < 0 || bytes > MAX_PAYLOAD_BYTES) {
    throw new Error(`echo_events: payload_bytes must be an integer from 0 to ${MAX_PAYLOAD_BYTES}`);
  }
  const payload = "x".repeat(bytes);
  for (let seq = 0; seq < count; seq++) {
    if (seq > 0 && seq % BATCH === 0) await new Promise((resolve) => setImmediate(resolve));
    ctx.emit(ctx.requestId, "echo_event", { seq, payload });
  }
  return { count };
};
