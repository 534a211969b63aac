// Download progress of an update from the service's events: the total from "Started", each
// "Progress" chunk added up, and "Finished" as 100 %. Without a total the share stays at 0
// until the download finishes.

export type UpdateProgressEvent =
  | { event: "Started"; data?: { contentLength?: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

export interface DownloadTally {
  total: number;
  received: number;
  /** Whole percent, 0 to 100. */
  percent: number;
  finished: boolean;
}

export const NO_DOWNLOAD: DownloadTally = { total: 0, received: 0, percent: 0, finished: false };

const count = (value: unknown): number =>
  typeof value === "number" && Number.isFinite(value) && value > 0 ? value : 0;

export function tallyDownload(tally: DownloadTally, message: unknown): DownloadTally {
  if (typeof message !== "object" || message === null) return tally;
  const { event, data } = message as { event?: unknown; data?: Record<string, unknown> };
  switch (event) {
    case "Started":
      return { ...tally, total: count(data?.contentLength) };
    case "Progress": {
      const received = tally.received + count(data?.chunkLength);
      const percent =
        tally.total === 0
          ? tally.percent
          : Math.min(100, Math.round((received / tally.total) * 100));
      return { ...tally, received, percent };
    }
    case "Finished":
      return { ...tally, percent: 100, finished: true };
    default:
      return tally;
  }
}
