import { freemem, totalmem } from "node:os";
import { getHeapStatistics } from "node:v8";

export interface ProcessHealth {
  heap_used_mb: number;
  heap_limit_mb: number;
  rss_mb: number;
  free_mem_mb: number;
  total_mem_mb: number;
  active_applies: number;
}

const mb = (bytes: number) => Math.round(bytes / 1_048_576);

export function processHealth(activeApplies: number): ProcessHealth {
  const memory = process.memoryUsage();
  return {
    heap_used_mb: mb(memory.heapUsed),
    heap_limit_mb: mb(getHeapStatistics().heap_size_limit),
    rss_mb: mb(memory.rss),
    free_mem_mb: mb(freemem()),
    total_mem_mb: mb(totalmem()),
    active_applies: activeApplies,
  };
}
