// The server's lane figures are outside input: anything but a positive whole number counts as
// 1, and no figure may ask for more lanes than any server runs for one candidate.
export const MAX_CLOUD_LANES = 50;

export function laneFigure(value: unknown): number {
  if (typeof value !== "number" || !Number.isInteger(value) || value < 1) return 1;
  return Math.min(value, MAX_CLOUD_LANES);
}

/** The transfer limit: `max_transfer_jobs` when it is a positive whole number up to 1,000. */
export function transferLimit(value: unknown): number {
  if (typeof value !== "number" || !Number.isInteger(value) || value < 1) return 1000;
  return Math.min(value, 1000);
}

export interface CloudCapacityFigures {
  available_lanes: number;
  available_queue_slots: number;
}

/** The health reply's capacity with sane figures, or null when the server gave none. */
export function capacityFigures(value: unknown): CloudCapacityFigures | null {
  if (!value || typeof value !== "object") return null;
  const { available_lanes, available_queue_slots } = value as Record<string, unknown>;
  const whole = (n: unknown) => (typeof n === "number" && Number.isInteger(n) && n >= 0 ? n : 0);
  return {
    available_lanes: Math.min(whole(available_lanes), MAX_CLOUD_LANES),
    available_queue_slots: whole(available_queue_slots),
  };
}
