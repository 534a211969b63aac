// A realtime row change in the one shape acceptance tests read.

export interface LiveChange {
  eventType: string;
  new: Record<string, unknown>;
  old: Record<string, unknown>;
}

const asRow = (value: unknown): Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : {};

export function normaliseChange(payload: unknown): LiveChange {
  const { eventType, new: next, old } = asRow(payload);
  return {
    eventType: typeof eventType === "string" ? eventType : "",
    new: asRow(next),
    old: asRow(old),
  };
}

/** The row filter most live screens use. */
export function userFilter(userId: string): string {
  return `user_id=eq.${userId}`;
}
